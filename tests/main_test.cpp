// The game's command line, run as a player would run it: bad values are refused in one line with status
// 2, and a headless race leaves the player's own data folder alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include "racing/ui/stored_progress.h"

namespace {
namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the game with `args` (already quoted for the shell) and XDG_DATA_HOME set to `dataHome`, after
// `env` (further options and settings for env(1), e.g. "-u DISPLAY TMPDIR=/x"), under `wrapper` if given.
GameRun Racing(const std::string& args, const fs::path& dataHome, const std::string& env = "",
               const std::string& wrapper = "") {
    const std::string command = "env " + env + " XDG_DATA_HOME='" + dataHome.string() + "' " + wrapper +
                                " '" + RACING_BINARY_DIR + "/racing' " + args + " 2>&1 < /dev/null";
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
        {"--track 99", "bad value '99' for --track"},
        {"--track 3", "bad value '3' for --track"},
        {"--car 99", "bad value '99' for --car"},
        {"--car -1", "bad value '-1' for --car"},
        {"--fps nan", "bad value 'nan' for --fps"},
        {"--fps inf", "bad value 'inf' for --fps"},
        {"--data-dir ''", "bad value '' for --data-dir"},
        {"--script wait:1 --track 1",
         "--track cannot go with --script, which picks its track and car in the menus"},
        {"--car 1 --script wait:1",
         "--car cannot go with --script, which picks its track and car in the menus"},
        {"--script wait:1 --taps 1:R",
         "--taps cannot go with --script, which picks its track and car in the menus"},
        {"--script until:Nowhere",
         "bad script step 'until:Nowhere' "
         "(until:MainMenu|Garage|TrackChoice|Race|Paused|Win|Lose|Privacy|Settings[:SECONDS])"},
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

// Without --data-dir a headless race keeps its store in memory: it creates no file anywhere (not in the
// player's folder, the temporary folder or the current one), and a temporary folder that cannot be used
// does not matter to it. The same holds for the race run for want of a display.
TEST_F(CommandLineTest, AHeadlessRunWithoutADataFolderTouchesNoDisk) {
    const fs::path tmp = home_ / "tmp";
    fs::create_directories(tmp);
    fs::create_directories(home_ / "work");
    const std::string home = "-C '" + (home_ / "work").string() + "' ";
    const std::string vars = " HOME='" + home_.string() + "' TMPDIR=";
    const std::pair<std::string, const char*> cases[] = {
        {home + vars + "'" + tmp.string() + "'", "--headless"},
        {home + vars + "/nonexistent", "--headless"},
        {home + vars, "--headless"},
        {home + vars + "relative/folder", "--headless"},
        {home + vars + "/dev/null", "--headless"},
        {home + "-u DISPLAY -u WAYLAND_DISPLAY" + vars + "/nonexistent", ""},  // no display: the race
    };
    for (const auto& [env, mode] : cases) {
        const GameRun r = Racing(std::string(mode) + " --track 0 --frames 10", home_, env);
        EXPECT_EQ(r.status, 0) << env << "\n" << r.output;
        EXPECT_NE(r.output.find("{\"result\":\"unfinished\""), std::string::npos) << env << "\n" << r.output;
        std::vector<std::string> made;
        for (const auto& entry : fs::recursive_directory_iterator(home_))
            if (entry.path() != tmp && entry.path() != home_ / "work") made.push_back(entry.path().string());
        EXPECT_TRUE(made.empty()) << env << ": made " << testing::PrintToString(made);
    }

    // Nor for a moment: a file made and removed again leaves nothing to find afterwards, so where strace
    // can follow the game, no call that makes, changes or removes a file may succeed.
    if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0) return;
    const fs::path trace = home_ / "work" / "calls";
    const GameRun traced = Racing(
        "--headless --track 0 --frames 10", home_,
        home + vars + "'" + tmp.string() + "' ASAN_OPTIONS=detect_leaks=0",  // no leak check under ptrace
        "strace -f -qq -e trace=%file -e status=successful -o '" + trace.string() + "'");
    EXPECT_EQ(traced.status, 0) << traced.output;
    std::ifstream in(trace);
    for (std::string call; std::getline(in, call);) {
        const bool writes = call.find("O_CREAT") != std::string::npos ||
                            call.find("O_WRONLY") != std::string::npos ||
                            call.find("O_RDWR") != std::string::npos;
        const bool changes =
            call.find("mkdir") != std::string::npos || call.find("rename") != std::string::npos ||
            call.find("unlink") != std::string::npos || call.find("truncate") != std::string::npos;
        EXPECT_FALSE(writes || changes) << call;
    }
}

// Without threads (a process limit) the workers' work runs inline: the race runs, and its choice is
// stored in the folder given. Root is exempt from the limit, so it runs the game as nobody.
TEST_F(CommandLineTest, UnderAProcessLimitTheGameRacesAndStores) {
    const fs::path data = home_ / "shared";
    fs::create_directories(data);
    fs::permissions(home_, fs::perms::all);
    fs::permissions(data, fs::perms::all);
    const std::string asNobody = getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // LeakSanitizer needs a thread of its own to stop the program at its end.
    const GameRun r =
        Racing("--headless --track 1 --frames 10 --data-dir '" + (data / "d").string() + "'", home_,
               "ASAN_OPTIONS=detect_leaks=0", asNobody + "bash -c 'ulimit -u 1; exec \"$0\" \"$@\"'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("{\"result\":\"unfinished\""), std::string::npos) << r.output;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "d" / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    int track = -1;
    sqlite3_exec(
        db,
        (std::string("SELECT value FROM prefs WHERE key = '") +
         Racing::UI::StoredProgress::kCurrentLevelIndex + "'")
            .c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &track, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(track, 1) << "the race's choice was not stored";
}

// The README's unlock: the scripted ads answer between frames, so eight runs side by side (loading the
// machine) give the same line, byte for byte, each with the car unlocked.
TEST_F(CommandLineTest, AScriptedRunWithAdsGivesTheSameLineAtAnyLoad) {
    const std::string run =
        "env XDG_DATA_HOME='" + home_.string() + "' '" + RACING_BINARY_DIR +
        "/racing' --headless --ads 'interstitial=loaded,closed;rewarded=loaded,reward,closed' "
        "--script 'press:GarageButton,press:NextButton,press:NextButton,press:UnlockCarButton,"
        "wait:0.5,press:BackButton,press:StartButton,until:Lose' 2> /dev/null | tail -n 1";
    FILE* p = popen(("for i in 1 2 3 4 5 6 7 8; do (" + run + ") & done; wait").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    char buf[4096];
    while (fgets(buf, sizeof buf, p))
        lines.emplace_back(buf);
    pclose(p);
    ASSERT_EQ(lines.size(), 8u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line, lines[0]);
        EXPECT_NE(line.find("\"unlocked\":{\"cars\":[2]"), std::string::npos) << line;
    }
}

// A script says how it ended, and only one that ran to its end exits 0.
TEST_F(CommandLineTest, AScriptSaysWhetherItRanToItsEnd) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"--script wait:0.1", "done", 0},
        {"--script wait:100 --frames 10", "unfinished", 1},
        {"--script until:Race --frames 30", "unfinished", 1},
        {"--script press:NoSuchButton", "error", 1},
    };
    for (const auto& [args, result, status] : cases) {
        const GameRun r = Racing(std::string("--headless ") + args, home_);
        EXPECT_EQ(r.status, status) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("{\"result\":\"") + result + "\""), std::string::npos)
            << args << "\n"
            << r.output;
    }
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
