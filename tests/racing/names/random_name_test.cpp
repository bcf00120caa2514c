// Made-up names: the shapes Generate makes, the order of the draws (which is what makes a seed replay the
// same names), and what a missing or damaged names file gives instead of an empty list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "racing/names/random_name.h"
#include "support/world_fixture.h"

namespace {
namespace fs = std::filesystem;
using Racing::Utils::RandomName;
using Racing::Utils::Sex;
using Strings = std::vector<std::string>;

// Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
// statement, so the file is complete before anything reads it.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Each test reads its names from a folder of its own, or from the build's data folder.
class RandomNameTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedRoot_ = engine::resources::Root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, test name and fixture address together keep tests that run at the same time
        // out of each other's folders.
        folder_ =
            fs::temp_directory_path() / ("random-name-" + std::to_string(::getpid()) + "-" + info->name() +
                                         "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        // A folder left under the same name by an earlier run would bring its old names file
        // along, so it goes first.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The root has to be set before a test constructs its RandomName, because the constructor
        // is what reads the names file.
        engine::resources::SetRoot(folder_);
    }
    void TearDown() override {
        // The root is global state, so it goes back before the folder disappears. The error_code
        // overload keeps a failed removal from throwing out of the teardown.
        engine::resources::SetRoot(savedRoot_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
        WorldTest::TearDown();
    }
    fs::path NamesFile() const { return folder_ / "names.json"; }
    // Callers need not undo this, since TearDown restores the saved root whichever one is set.
    static void UseShippedNames() { engine::resources::SetRoot(RACING_DATA_DIR); }
    // Short lists whose words tell their list and index apart ("M0", "F1", "L2").
    static void UseTagged(RandomName& names) {
        // The lengths 3, 4 and 5 differ on purpose: a draw bounded by the wrong list's size would
        // give other indices than the expected ones. Assigning after construction replaces
        // whatever the constructor loaded.
        names.Male = {"M0", "M1", "M2"};
        names.Female = {"F0", "F1", "F2", "F3"};
        names.Last = {"L0", "L1", "L2", "L3", "L4"};
    }
    // Collects from the whole log as it stands, so a test that counts warnings per case must clear
    // the log before each one.
    static std::vector<engine::LogLine> Warnings() {
        std::vector<engine::LogLine> out;
        for (const engine::LogLine& line : engine::log::Lines())
            if (line.level == engine::LogLevel::Warning) out.push_back(line);
        return out;
    }

    fs::path savedRoot_;
    fs::path folder_;
};

TEST_F(RandomNameTest, ShippedListIsLongAndClean) {
    UseShippedNames();
    engine::Rng rng(1);
    RandomName names(rng);
    EXPECT_TRUE(Warnings().empty()) << "the shipped names file loads without a warning";
    for (const Strings* list : {&names.Male, &names.Female, &names.Last}) {
        EXPECT_GE(list->size(), 150u);
        // A set drops duplicates, so the sizes agree only when every word is unique.
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "no repeats";
        for (const std::string& word : *list) {
            EXPECT_FALSE(word.empty());
            EXPECT_NE(word.front(), ' ') << word;
            EXPECT_NE(word.back(), ' ') << word;
        }
    }
}

TEST_F(RandomNameTest, NoCountGivesNoNamesAndTakesNoDraw) {
    UseShippedNames();
    // INT_MIN is the extreme case: it cannot be negated as an int, and turned into an unsigned
    // size it becomes huge.
    for (int count : {0, -3, INT_MIN}) {
        // The twin has the same seed but is never handed to RandomName. If both give the same next
        // number, neither the constructor nor the call has used up a draw.
        engine::Rng rng(42), twin(42);
        RandomName names(rng);
        EXPECT_TRUE(names.RandomNames(count, 2, std::nullopt, std::nullopt).empty()) << count;
        EXPECT_EQ(rng.NextU32(), twin.NextU32()) << "a count of " << count << " draws nothing";
    }
}

TEST_F(RandomNameTest, GenerateShapes) {
    struct Case {
        Sex sex;
        int middle;
        bool initials;
        const char* pattern;
    };
    // A negative middle count acts like zero, so -2 gives "F1 L3" even with initials on. With
    // initials, each middle name is one capital and a dot, as in "F1 Q. B. L3"; without them it
    // comes from the same list as the first name.
    const Case cases[] = {
        {Sex::Male, 0, false, "M[0-2] L[0-4]"},
        {Sex::Female, 2, true, "F[0-3] [A-Z]\\. [A-Z]\\. L[0-4]"},
        {Sex::Male, 2, false, "M[0-2] M[0-2] M[0-2] L[0-4]"},
        {Sex::Female, -2, true, "F[0-3] L[0-4]"},
        {static_cast<Sex>(7), 1, false, "F[0-3] F[0-3] L[0-4]"},  // any value but Male is Female
    };
    for (const Case& c : cases) {
        engine::Rng rng(7);
        RandomName names(rng);
        UseTagged(names);
        // regex_match must cover the whole name, so a doubled space or an extra word fails too.
        const std::regex shape(c.pattern);
        std::set<char> letters;
        for (int i = 0; i < 400; ++i) {
            const std::string name = names.Generate(c.sex, c.middle, c.initials);
            ASSERT_TRUE(std::regex_match(name, shape)) << '"' << name << "\" should match " << c.pattern;
            for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1))
                letters.insert(name[dot - 1]);
        }
        if (c.initials && c.middle > 0) {
            // 400 names with two initials each make 800 letters, enough for all 26 to turn up; a
            // range one short at either end would leave 25 or fewer.
            EXPECT_EQ(letters.size(), 26u) << c.pattern;
        }
    }
}

TEST_F(RandomNameTest, DrawsComeInTheOrderOfTheChoicesLeftOpen) {
    struct Case {
        const char* label;
        std::optional<Sex> sex;
        std::optional<bool> initials;
    };
    const Case cases[] = {
        {"sex given, initials drawn first", Sex::Female, std::nullopt},
        {"both drawn: sex, then initials", std::nullopt, std::nullopt},
        {"both given: the middle count first", Sex::Male, false},
        {"initials given, sex drawn", std::nullopt, true},
    };
    const int maxMiddle = 2;
    for (const Case& c : cases) {
        // Both generators start from the same seed; one feeds RandomNames, the other the
        // reconstruction below, so any draw added, dropped or moved makes the names drift apart.
        engine::Rng rng(2024), twin(2024);
        RandomName names(rng);
        UseTagged(names);
        const Strings got = names.RandomNames(30, maxMiddle, c.sex, c.initials);

        // The same names rebuilt from a twin generator, one draw at a time in the documented order.
        Strings expected;
        for (int i = 0; i < 30; ++i) {
            // A choice the caller has fixed takes no draw at all, which shifts all later ones.
            // Range leaves out its upper bound, so Range(0, 2) gives 0 or 1.
            const Sex sex = c.sex ? *c.sex : (twin.Range(0, 2) == 0 ? Sex::Male : Sex::Female);
            const bool initials = c.initials ? *c.initials : twin.Range(0, 2) != 0;
            // The +1 makes the maximum itself possible: with maxMiddle 2 the count is 0, 1 or 2.
            // It is drawn even when sex and initials are both given.
            const int middle = twin.Range(0, maxMiddle + 1);
            const Strings& pool = sex == Sex::Male ? names.Male : names.Female;
            std::string name = pool[twin.Range(0, static_cast<int>(pool.size()))];
            // The last name is drawn before the middle names although it is written after them;
            // swapping the two would change the names a seed gives.
            const std::string last = names.Last[twin.Range(0, static_cast<int>(names.Last.size()))];
            // Each middle name costs exactly one draw, since the conditional evaluates only the
            // branch it picks: a letter or an index into the pool.
            for (int m = 0; m < middle; ++m)
                name += ' ' + (initials ? std::string(1, static_cast<char>('A' + twin.Range(0, 26))) + "."
                                        : pool[twin.Range(0, static_cast<int>(pool.size()))]);
            expected.push_back(name + ' ' + last);
        }
        EXPECT_EQ(got, expected) << c.label;
        // Equal names alone would not reveal a surplus draw after the last one; comparing the next
        // number does.
        EXPECT_EQ(rng.NextU32(), twin.NextU32()) << c.label << ": no draw more or less";
    }
}

TEST_F(RandomNameTest, SameSeedSameNames) {
    UseShippedNames();
    // Each RandomName gets a generator of its own, so drawing from one cannot advance another.
    // Seed 100 shows that the names do depend on the seed.
    engine::Rng a(99), b(99), other(100);
    RandomName first(a), second(b), third(other);
    const Strings names = first.RandomNames(25, 2, std::nullopt, std::nullopt);
    EXPECT_EQ(names, second.RandomNames(25, 2, std::nullopt, std::nullopt));
    EXPECT_NE(names, third.RandomNames(25, 2, std::nullopt, std::nullopt));
    // The leaderboard's request: first and last name only.
    for (const std::string& name : first.RandomNames(25, 0, std::nullopt, std::nullopt))
        EXPECT_EQ(std::count(name.begin(), name.end(), '.'), 0) << name;
}

TEST_F(RandomNameTest, DamagedNamesFileFallsBackListByList) {
    // Where a list is read, it is one of these.
    const std::string good = R"({"boys": ["Tomas", "Aref"], "girls": ["Ilse"], "last": ["Brandt", "Okoye"]})";
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;  // makes the names file
        const char* fault;                          // in the warning
        // True means the list must come from the file, false that it must be the built-in one.
        bool boysRead, girlsRead, lastRead;
    };
    // A fault inside one list costs that list alone, while a file that cannot be read or parsed as
    // an object costs all three. The pipe has no writer, so a plain blocking open for reading
    // would hang the test instead of failing it.
    const Case cases[] = {
        {"no file", [](const fs::path&) {}, "cannot open", false, false, false},
        {"no last list",
         [](const fs::path& f) { Write(f, R"({"boys": ["Tomas", "Aref"], "girls": ["Ilse"]})"); },
         "\"last\" is missing; using the built-in list for last", true, true, false},
        {"empty girls list",
         [](const fs::path& f) {
             Write(f, R"({"boys": ["Tomas", "Aref"], "girls": [], "last": ["Brandt", "Okoye"]})");
         },
         "\"girls\" is empty", true, false, true},
        {"boys not a list",
         [](const fs::path& f) {
             Write(f, R"({"boys": "Tomas", "girls": ["Ilse"], "last": ["Brandt", "Okoye"]})");
         },
         "\"boys\" is not an array of strings", false, true, true},
        {"a number among the boys",
         [](const fs::path& f) {
             // One wrong element rejects the whole list: "Tomas" is not kept, and the built-in
             // boys are used.
             Write(f, R"({"boys": ["Tomas", 3], "girls": ["Ilse"], "last": ["Brandt", "Okoye"]})");
         },
         "\"boys\" is not an array of strings", false, true, true},
        {"two lists missing", [](const fs::path& f) { Write(f, R"({"girls": ["Ilse"]})"); },
         "using the built-in lists for boys and last", false, true, false},
        {"broken JSON", [](const fs::path& f) { Write(f, R"({"boys": ["Tomas")"); }, "JSON syntax error",
         false, false, false},
        {"not an object", [](const fs::path& f) { Write(f, R"([["Tomas"], ["Ilse"], ["Brandt"]])"); },
         "is not a JSON object", false, false, false},
        {"nested too deep",
         [](const fs::path& f) {
             // The object and the eight arrays inside it make nine levels, one past the limit, so
             // even the three good lists are given up.
             Write(f,
                   R"({"boys": ["Tomas"], "girls": ["Ilse"], "last": ["Brandt"], "x": [[[[[[[[0]]]]]]]]})");
         },
         "nested more than 8 deep", false, false, false},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder", false, false, false},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a pipe", false,
         false, false},
        {"too large",
         [good](const fs::path& f) { Write(f, good + std::string(engine::resources::kMaxTextBytes, ' ')); },
         "is larger than", false, false, false},
    };
    const RandomName::NameList& builtIn = RandomName::BuiltInNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case may have left a file, a folder or a pipe under this name; remove_all
        // clears each of them and accepts that nothing is there.
        fs::remove_all(NamesFile());
        engine::log::Clear();
        c.make(NamesFile());
        engine::Rng rng(3);
        RandomName names(rng);
        const std::vector<engine::LogLine> warnings = Warnings();
        // Two missing lists still share one warning. The assertion also stops the test before
        // warnings[0] is read from an empty vector.
        ASSERT_EQ(warnings.size(), 1u) << "one warning for one damaged file";
        EXPECT_NE(warnings[0].text.find(NamesFile().string()), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(c.fault), std::string::npos) << warnings[0].text;
        EXPECT_EQ(names.Male, (c.boysRead ? Strings{"Tomas", "Aref"} : builtIn.boys));
        EXPECT_EQ(names.Female, c.girlsRead ? Strings{"Ilse"} : builtIn.girls);
        EXPECT_EQ(names.Last, (c.lastRead ? Strings{"Brandt", "Okoye"} : builtIn.last));
        EXPECT_EQ(names.RandomNames(3, 1, std::nullopt, std::nullopt).size(), 3u);
    }
}

TEST_F(RandomNameTest, ListEmptiedByTheCallerStillGivesNames) {
    engine::Rng rng(5);
    RandomName names(rng);
    // Clearing the list after construction shows that the fallback also works when a name is made,
    // not just when the file is loaded.
    names.Last.clear();
    const std::string name = names.Generate(Sex::Male, 0, false);
    // With no middle name, everything after the first space is the last name, even one of several
    // words. This relies on the built-in male names having no space.
    const auto space = name.find(' ');
    ASSERT_NE(space, std::string::npos);
    const Strings& lastNames = RandomName::BuiltInNames().last;
    EXPECT_NE(std::find(lastNames.begin(), lastNames.end(), name.substr(space + 1)), lastNames.end()) << name;
}

}  // namespace
