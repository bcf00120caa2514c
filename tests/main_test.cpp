// The game's command line, run as a player would run it: bad values are refused in one line with status
// 2, and a headless race leaves the player's own data folder alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the game with `args` (already quoted for the shell) and XDG_DATA_HOME set to `dataHome`.
GameRun Racing(const std::string& args, const fs::path& dataHome) {
    const std::string command = "env XDG_DATA_HOME='" + dataHome.string() + "' '" + RACING_BINARY_DIR +
                                "/racing' " + args + " 2>&1 < /dev/null";
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        r.output += buf;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(std::string(RACING_BINARY_DIR) + "/racing")) GTEST_SKIP() << "the game is not built";
        home_ = fs::temp_directory_path() / ("racing-main-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

TEST_F(CommandLineTest, OutOfRangeNaNAndEmptyValuesAreRefusedInOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"--track 99", "bad value '99' for --track"},     {"--track 3", "bad value '3' for --track"},
        {"--car 99", "bad value '99' for --car"},         {"--car -1", "bad value '-1' for --car"},
        {"--fps nan", "bad value 'nan' for --fps"},       {"--fps inf", "bad value 'inf' for --fps"},
        {"--data-dir ''", "bad value '' for --data-dir"},
    };
    for (const auto& [args, line] : cases) {
        const GameRun r = Racing(std::string("--headless ") + args, home_);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind(std::string("racing: ") + line + "\n", 0), 0u) << r.output;
        EXPECT_EQ(r.output.find("\"result\""), std::string::npos) << "no race was run: " << r.output;
        EXPECT_FALSE(fs::exists(home_ / "racing")) << args;
    }
}

TEST_F(CommandLineTest, AHeadlessRaceLeavesThePlayersFolderAlone) {
    const GameRun r = Racing("--headless --track 2 --car 1 --frames 5", home_);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"track\":2"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(home_ / "racing" / "settings.db")) << "the race stored its choice there";

    // Unless it is given a folder: then the choice is kept there.
    const GameRun kept =
        Racing("--headless --track 2 --frames 5 --data-dir '" + (home_ / "mine").string() + "'", home_);
    EXPECT_EQ(kept.status, 0) << kept.output;
    EXPECT_TRUE(fs::exists(home_ / "mine" / "settings.db"));
}

// The last line of a headless run is its JSON summary, whatever bytes the options hold.
TEST_F(CommandLineTest, TheSummaryComesOutForOptionsThatAreNotUtf8) {
    const std::pair<const char*, int> cases[] = {
        {"--script 'press:X\xff'", 1},
        {"--ads 'interstitial=failed:ab\xff' --script wait:3", 0},
    };
    for (const auto& [args, status] : cases) {
        const GameRun r = Racing(std::string("--headless ") + args, home_);
        EXPECT_EQ(r.status, status) << args << "\n" << r.output;
        const size_t last = r.output.rfind('\n', r.output.size() - 2);
        const std::string line = r.output.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << args << "\n" << r.output;
    }
}

}  // namespace
