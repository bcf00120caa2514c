// JSON from outside the program: the nesting limit's edge, and refusals that say why.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/parse_json.h"

namespace {
using engine::kMaxJsonDepth;

std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

TEST(ParseJson, NestingIsRefusedPastTheLimit) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {Nested(kMaxJsonDepth), true},
        {Nested(kMaxJsonDepth + 1), false},
        {Nested(100000), false},  // refused at the limit, not after building the whole tree
        {R"({"a": {"b": [[[[[[{}]]]]]]}})", false},
        {R"({"a": {"b": [[[[[{}]]]]]}})", true},
        {"7", true},
        {"", false},
        {"[1,", false},
    };
    for (const Case& c : cases) {
        const engine::JsonResult r = engine::ParseJson(c.text);
        EXPECT_EQ(r.value.has_value(), c.accepted) << c.text.substr(0, 40);
        EXPECT_EQ(r.error.empty(), c.accepted) << r.error;
    }
}

}  // namespace
