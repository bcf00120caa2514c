// The settings record of the browser's store: values survive a write and a read bit for bit, a record that
// cannot be read at all is refused whole with the reason, and a damaged entry costs only itself.
#include "engine/settings/settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/text_resource.h"

namespace engine::settings_record {
namespace {

TEST(SettingsRecord, ValuesComeBackBitForBit) {
    const int ints[] = {0, -1, 7, INT_MIN, INT_MAX};
    const float floats[] = {0.1f,         -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN,
                            FLT_TRUE_MIN, 72.0f, 1e-30f,  INFINITY, -INFINITY};
    const std::string keys[] = {"", "BestResult", "quote\" back\\slash", "tab\tnew\nline", "caf\xc3\xa9"};
    Writer w;
    std::vector<Entry> wanted;
    size_t n = 0;
    for (int i : ints) {
        wanted.push_back({keys[n % std::size(keys)] + "i" + std::to_string(n), Kind::Int, i, 0});
        w.Int(wanted.back().key, i);
        ++n;
    }
    for (float f : floats) {
        wanted.push_back({keys[n % std::size(keys)] + "f" + std::to_string(n), Kind::Float, 0, f});
        w.Float(wanted.back().key, f);
        ++n;
    }
    w.Float("NaN", NAN);  // left out
    w.Int("twice", 1);    // replaced by the later value
    w.Float("twice", 2.5f);
    wanted.push_back({"twice", Kind::Float, 0, 2.5f});
    w.Int("removed", 3);  // a removed key is left out, and removing a missing one changes nothing
    w.Remove("removed");
    w.Remove("never there");

    const ReadResult r = Read(w.Text());
    EXPECT_EQ(r.fault, "");
    ASSERT_EQ(r.entries.size(), wanted.size()) << w.Text();
    for (const Entry& want : wanted) {
        const auto got = std::find_if(r.entries.begin(), r.entries.end(),
                                      [&](const Entry& e) { return e.key == want.key; });
        ASSERT_NE(got, r.entries.end()) << want.key;
        EXPECT_EQ(got->kind, want.kind) << want.key;
        if (want.kind == Kind::Int)
            EXPECT_EQ(got->i, want.i) << want.key;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got->f), std::bit_cast<uint32_t>(want.f)) << want.key;
    }
}

std::string Padded(size_t bytes) {
    std::string text = R"({"a":[1,1]})";
    text.insert(1, bytes - text.size(), ' ');
    return text;
}

TEST(SettingsRecord, AnUnreadableRecordIsRefusedWhole) {
    using resources::kMaxTextBytes;
    struct Case {
        std::string text;
        const char* reason;  // a part of the fault, or nullptr when the record is read
    };
    const Case cases[] = {
        {Padded(kMaxTextBytes), nullptr},
        {Padded(kMaxTextBytes + 1), "larger than the 1048576 bytes allowed"},
        {R"({"a":[1,[[[[[[1]]]]]]]})", nullptr},  // eight deep: read, and only that entry is damaged
        {R"({"a":[1,[[[[[[[1]]]]]]]]})", "nested more than 8 deep"},
        {R"({"CurrentCarIndex":[1,2],"BestRes)", "JSON syntax error"},
        {"", "JSON syntax error"},
        {"\xff\xfe{}", "JSON syntax error"},
        {R"([["CurrentCarIndex",[1,2]]])", "is not a JSON object"},
        {"null", "is not a JSON object"},
        {R"({"a":[2,1e400]})", "number overflow"},  // the parser itself stops there
    };
    for (const Case& c : cases) {
        const ReadResult r = Read(c.text);
        const std::string shown = c.text.substr(0, 40);
        if (!c.reason) {
            EXPECT_FALSE(r.refusedWhole) << shown << ": " << r.fault;
            continue;
        }
        EXPECT_TRUE(r.refusedWhole) << shown;
        EXPECT_TRUE(r.entries.empty()) << shown;
        EXPECT_NE(r.fault.find(c.reason), std::string::npos) << shown << ": " << r.fault;
    }
    EXPECT_EQ(RefuseTooLarge(5u << 20).fault, Read(std::string((5u << 20), ' ')).fault);
}

TEST(SettingsRecord, ADamagedEntryCostsOnlyItself) {
    struct Case {
        const char* value;
        const char* reason;
    };
    const Case cases[] = {
        {R"([1,"3"])", "is not an integer"},
        {"[1,2.5]", "is not an integer"},
        {"[1,2147483648]", "is outside an integer's range"},
        {"[1,-2147483649]", "is outside an integer's range"},
        {"[1,18446744073709551615]", "is outside an integer's range"},
        {"[1,1e30]", "is not an integer"},
        {"[2,3.5e38]", "is outside a float's range"},
        {R"([2,"nan"])", "is not a number"},
        {"[2,null]", "is not a number"},
        {"[3,1]", "has an unknown kind"},
        {"[1.0,1]", "is not [kind, value]"},
        {R"(["1",1])", "is not [kind, value]"},
        {"[1]", "is not [kind, value]"},
        {"[1,1,1]", "is not [kind, value]"},
        {"5", "is not [kind, value]"},
        {R"({"kind":1})", "is not [kind, value]"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"CurrentCarIndex":[1,2],"BestResult":)") + c.value + R"(,"Speed":[2,3]})";
        const ReadResult r = Read(text);
        EXPECT_FALSE(r.refusedWhole) << c.value;
        EXPECT_NE(r.fault.find(std::string("\"BestResult\" ") + c.reason), std::string::npos)
            << c.value << ": " << r.fault;
        ASSERT_EQ(r.entries.size(), 2u) << c.value;
        EXPECT_EQ(r.entries[0].key, "CurrentCarIndex");
        EXPECT_EQ(r.entries[0].i, 2);
        EXPECT_EQ(r.entries[1].kind, Kind::Float);  // an integer in the text is a float of that kind
        EXPECT_EQ(r.entries[1].f, 3.0f);
    }

    // Many damaged entries: the first few are named, the rest counted; a long key is cut.
    const ReadResult many =
        Read(R"({"a":0,"b":0,"ok":[1,1],"c":0,"d":0,")" + std::string(200, 'k') + R"(":0})");
    ASSERT_EQ(many.entries.size(), 1u);
    EXPECT_EQ(many.fault,
              R"(holds 5 damaged values ("a" is not [kind, value], "b" is not [kind, value], "c" is not )"
              R"([kind, value], and 2 more))");
    const ReadResult longKey = Read(R"({")" + std::string(200, 'k') + R"(":0})");
    EXPECT_EQ(longKey.fault,
              "holds 1 damaged value (\"" + std::string(40, 'k') + "...\" is not [kind, value])");
}

// Text that is not UTF-8 (the page's storage hands a lone surrogate over as such) costs the entry it is in.
TEST(SettingsRecord, AKeyOrValueThatIsNotUtf8CostsOnlyItsEntry) {
    const std::pair<std::string, const char*> cases[] = {
        {"\"Car\xff\":[1,1]", "is not UTF-8"},          // a stray byte
        {"\"Car\xed\xa0\x80\":[1,1]", "is not UTF-8"},  // a surrogate, as the page encodes a lone one
        {"\"Car\xc0\xaf\":[1,1]", "is not UTF-8"},      // an overlong form
        {"\"Car\xe2\x82\":[1,1]", "is not UTF-8"},      // cut short
        {"\"Car\":[2,\"in\xf5"
         "f\"]",
         "is not a number"},  // in a value
    };
    for (const auto& [entry, reason] : cases) {
        const ReadResult r = Read(R"({"CurrentCarIndex":[1,2],)" + entry + R"(,"Speed":[2,3]})");
        EXPECT_FALSE(r.refusedWhole) << r.fault;
        EXPECT_NE(r.fault.find(reason), std::string::npos) << r.fault;
        ASSERT_EQ(r.entries.size(), 2u) << r.fault;
        EXPECT_EQ(r.entries[0].key, "CurrentCarIndex");
        EXPECT_EQ(r.entries[1].key, "Speed");
    }
}

}  // namespace
}  // namespace engine::settings_record
