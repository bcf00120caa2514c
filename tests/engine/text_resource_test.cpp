// JSON from outside the program: the nesting limit's edge, and names that could leave the resource folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/text_resource.h"

namespace {
using engine::resources::kMaxJsonDepth;

// Puts the number 1 inside exactly depth arrays, so Nested(2) is [[1]].
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

TEST(TextResource, NestingIsRefusedPastTheLimit) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Objects count as levels like arrays: two objects, six arrays and the innermost object make 9
    // and are refused; with five arrays the 8 levels pass.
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
        const engine::resources::JsonResult r = engine::resources::ParseJson(c.text);
        EXPECT_EQ(r.value.has_value(), c.accepted) << c.text.substr(0, 40);
        // A result carries either a value or an error text, so a refusal always says why.
        EXPECT_EQ(r.error.empty(), c.accepted) << r.error;
    }
}

TEST(TextResource, NamesStayInsideTheResourceFolder) {
    // The root outlives this test, so the old one is kept and put back at the end.
    const std::filesystem::path saved = engine::resources::Root();
    engine::resources::SetRoot(RACING_DATA_DIR);
    // The explicit length 6 keeps the zero byte inside the last name; without it the string would
    // end at "na".
    const std::string names[] = {"", ".", "..", "../data/names", "tracks/0_coast", std::string("na\0mes", 6)};
    for (const std::string& name : names) {
        const engine::resources::TextResult r = engine::resources::LoadText(name);
        EXPECT_FALSE(r.text) << name;
        EXPECT_NE(r.error.find("is not a resource name"), std::string::npos) << r.error;
    }
    // A plain name loads from the same root, so the refusals above are not due to a wrong folder.
    EXPECT_TRUE(engine::resources::LoadText("names").text);
    engine::resources::SetRoot(saved);
}

}  // namespace
