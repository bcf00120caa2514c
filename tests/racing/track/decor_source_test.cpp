// The decorations block of a track source: what it reads, the damaged rules it refuses naming the field,
// and the fallback index that must lie on the lane.
#include "racing/track/decor_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using Racing::ParseDecorSource;

// Wraps a rules array, and optionally a templates array, in a whole track source. Both go in as
// raw JSON text, so a case can pass a wrong type or a damaged entry. The default templates hold a
// single "Palm", so a rule naming it resolves and a rule naming "Oak" does not.
std::string Source(
    const std::string& rules,
    const std::string& templates = R"([{"name": "Palm", "parts": [{"shape": "box", "size": [1, 2, 1]}]}])") {
    return R"({"name": "coast", "decorations": {"palette": "coast", "templates": )" + templates +
           R"(, "rules": )" + rules + "}}";
}

// The first rule gives only its name and template, so its fields show the defaults. The second
// sets the optional fields, and the flags checked on it differ from those defaults.
TEST(DecorSource, ReadsEveryFieldAndKeepsTheDefaultsOfTheRest) {
    const auto r = ParseDecorSource(Source(R"([{"name": "palms", "template": "Palm"},
        {"name": "signs", "template": "Palm", "isTimed": true, "spawnInterval": 1.5, "spawnIndexMinInterval": 5,
         "spawnIndexMaxInterval": 9, "spawnIndexConstInterval": 3, "isOriented": false, "addRotation": [0, 90, 10],
         "centerOffset": 2, "randomOffset": true, "destroyTime": 8, "isColorChanges": true}])"),
                                    "coast.json");
    ASSERT_TRUE(r.source) << r.error;
    ASSERT_EQ(r.source->rules.size(), 2u);
    const Racing::DecorInfo& d = r.source->rules[0].info;
    EXPECT_FALSE(d.isTimed);
    EXPECT_EQ(d.spawnInterval, 3);
    EXPECT_EQ(d.spawnIndexMinInterval, 70);
    EXPECT_EQ(d.spawnIndexMaxInterval, 100);
    EXPECT_EQ(d.spawnIndexConstInterval, 50);
    EXPECT_TRUE(d.isOriented);
    EXPECT_EQ(d.destroyTime, 20);
    EXPECT_FALSE(d.randomOffset || d.isColorChanges);
    const Racing::DecorInfo& s = r.source->rules[1].info;
    EXPECT_TRUE(s.isTimed && s.randomOffset && s.isColorChanges && !s.isOriented);
    EXPECT_EQ(s.addRotation, engine::Vec3(0, 90, 10));
    EXPECT_EQ(r.source->palette, "coast");
    // The decorations block is optional: a source without it still parses and is not an error.
    EXPECT_TRUE(ParseDecorSource(R"({"name": "bare"})", "bare.json").source) << "no block: no decorations";
}

// Each case damages one thing and holds a fragment of the error it must cause. The fragment is
// searched for anywhere in the message, so one that begins with a dot matches the end of a longer
// field path.
TEST(DecorSource, RefusesDamagedRulesNamingTheField) {
    struct Case {
        std::string rules;
        const char* fault;
    } cases[] = {
        {R"([{"name": "palms"}])", R"(decorations.rules at index 0 ("palms").template is missing)"},
        {R"([{"name": "palms", "template": "Oak"}])", R"("Oak" is not one of the decorations' templates)"},
        {R"([{"name": "palms", "template": "Palm", "spawnIndexConstInterval": -1}])",
         ".spawnIndexConstInterval is -1"},
        {R"([{"name": "palms", "template": "Palm", "spawnInterval": -2}])", ".spawnInterval is -2"},
        {R"([{"name": "palms", "template": "Palm", "spawnIndexMaxInterval": 1e12}])",
         ".spawnIndexMaxInterval"},
        {R"([{"name": "palms", "template": "Palm", "addRotation": [0, 1e30, 0]}])",
         ".addRotation y is 1e+30"},
        {R"([{"name": "palms", "template": "Palm", "addRotation": [0, "NaN", 0]}])",
         ".addRotation y is not a number"},
        {R"([{"name": "palms", "template": "Palm", "destroyTime": 1e9}])", ".destroyTime is"},
        {R"([{"name": "palms", "template": "Palm", "isTimed": true, "spawnIndexMinInterval": 9,
             "spawnIndexMaxInterval": 9}])",
         ".spawnIndexMinInterval 9 is not below spawnIndexMaxInterval 9"},
        {R"([{"template": "Palm"}])", "decorations.rules at index 0.name is missing"},
        {R"({"name": "palms"})", "decorations.rules is not an array"},
        {"[" + std::string(64 * 40, ' ') +
             [] {
                 // Joins 65 complete entries, one above the limit of 64, with a comma before each
                 // but the first so that the text stays valid JSON.
                 std::string many;
                 for (int i = 0; i < 65; ++i)
                     many += std::string(i ? "," : "") + R"({"name": "r", "template": "Palm"})";
                 return many;
             }() +
             "]",
         "decorations.rules has 65 entries, at most 64"},
    };
    for (const Case& c : cases) {
        const auto r = ParseDecorSource(Source(c.rules), "coast.json");
        EXPECT_FALSE(r.source) << c.rules;
        EXPECT_NE(r.error.find("coast.json: "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
    // The rules are empty here, so the fault can only come from the template. The path in the
    // message must give both indices, the template's and the part's.
    const auto badTemplate =
        ParseDecorSource(Source("[]", R"([{"name": "Palm", "parts": [{"size": [1, 0, 1]}]}])"), "coast.json");
    EXPECT_NE(badTemplate.error.find("decorations.templates at index 0.parts at index 0.size y is 0"),
              std::string::npos)
        << badTemplate.error;
}

// The lane count is not known while parsing, so both rules parse and the index is checked in a
// second call that is given the count.
TEST(DecorSource, TheFallbackIndexMustLieOnTheRawCentreLane) {
    const auto r =
        ParseDecorSource(Source(R"([{"name": "palms", "template": "Palm", "spawnIndexMaxInterval": 99},
        {"name": "signs", "template": "Palm", "spawnIndexMaxInterval": 100}])"),
                         "coast.json");
    ASSERT_TRUE(r.source) << r.error;
    // With 101 points the last index is 100, so 99 and 100 both lie on the lane.
    EXPECT_EQ(Racing::CheckDecorAgainstLane(*r.source, 101, "coast"), "");
    // With 100 points the last index is 99: the first rule still fits and only the second is
    // reported.
    EXPECT_EQ(
        Racing::CheckDecorAgainstLane(*r.source, 100, "coast"),
        R"(coast: decorations.rules at index 1 ("signs"): spawnIndexMaxInterval 100 is not below the raw )"
        "centre count 100 (it is the fallback index)");
    // With 99 points both rules fail, and the newline shows that the check goes on after its first
    // fault.
    EXPECT_NE(Racing::CheckDecorAgainstLane(*r.source, 99, "coast").find('\n'), std::string::npos)
        << "one line per rule";
}

}  // namespace
