// The headless race from start to result: its summary, its repeatability, and damaged level data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/run/menu_script.h"
#include "content/run/race_session.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {
namespace fs = std::filesystem;
using testing_support::WorldTest;
namespace keys = Racing::UI::StoredProgress;

class RaceSessionTest : public WorldTest {
  protected:
    // Plays one race in a fresh world on the game data in `dataDir`; returns its JSON line.
    std::string Play(const content::RaceOptions& options, const fs::path& dataDir = RACING_DATA_DIR,
                     content::Drawing drawing = content::Drawing::Meshes) {
        // The old world is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one was still alive.
        world_.reset();
        world_ = std::make_unique<engine::World>();
        auto content = content::Boot(world(), dataDir, {}, -1, drawing);
        content::RaceSession session(world(), *content, options);
        // AfterFrame is asked before the first frame, so a session that is over at once runs none.
        // The upper bound keeps a race that never ends from hanging the test.
        for (long i = 0; i < 100000 && session.AfterFrame(); ++i) {
            Frames(1, 1.0f / options.fps);
            // Only a run that gets past this frame updates `kerbs_`; after a shorter one it still
            // holds the count of an earlier Play.
            if (i == 120) kerbs_ = KerbsWithMeshes();  // the race is on by then
        }
        // Copied while the session is alive, because the tests read the summary after Play has
        // returned. The world then goes before `content`, which is a local and lives until the end
        // of the function.
        summary_ = session.summary();
        world_.reset();
        world_ = std::make_unique<engine::World>();
        return summary_.ToJson();
    }
    // The road's kerb renderers in the world now, and how many of them have a mesh.
    std::pair<int, int> KerbsWithMeshes() {
        std::pair<int, int> kerbs{0, 0};
        // The list is not limited to one world, hence the InWorld test. The second count rises
        // only with a mesh, so it equals the first when all kerbs are drawn and is zero when none
        // are.
        for (const engine::MeshRenderer* r : engine::EnabledList<engine::MeshRenderer>::All())
            if (engine::EnabledList<engine::MeshRenderer>::InWorld(r, world()) &&
                r->gameObject().name() == "Kerbs")
                ++kerbs.first, kerbs.second += r->mesh ? 1 : 0;
        return kerbs;
    }
    content::RaceSummary summary_;
    std::pair<int, int> kerbs_;
};

TEST_F(RaceSessionTest, ARaceRunsToItsResultAndRepeatsExactly) {
    content::RaceOptions o;
    o.track = 1;
    o.car = 2;
    o.seed = 99;
    const std::string first = Play(o);
    EXPECT_TRUE(summary_.result == "lose" || summary_.result == "win") << summary_.result;
    EXPECT_GT(summary_.raceTime, 3) << "nothing stands on the road in the first seconds";
    EXPECT_GT(summary_.checkpointsPassed, 20);
    EXPECT_EQ(summary_.track, 1);
    EXPECT_EQ(summary_.car, 2);
    // The second Play builds another world from the same options, and the whole line must match
    // character for character. A value that differs from run to run, such as a clock time, could
    // not go into the summary.
    EXPECT_EQ(Play(o), first);
    for (const char* field : {"\"result\"", "\"race_time\"", "\"frames\"", "\"track\"", "\"car\"", "\"seed\"",
                              "\"laps\"", "\"checkpoints_passed\"", "\"road_part_switches\""})
        EXPECT_NE(first.find(field), std::string::npos) << field;
}

// A run that draws nothing leaves the road's and the ground's meshes out, and races exactly as one that
// draws them: the same line on every track, the road's colour cycle and the decorations included.
TEST_F(RaceSessionTest, ARaceWithoutTheRoadsMeshesRunsTheSameAsOneWithThem) {
    for (int track = 0; track < content::kTrackCount; ++track) {
        SCOPED_TRACE(track);
        content::RaceOptions o;
        o.track = track;
        // The track's number doubles as the car's, so the loop also varies the car. It needs at
        // least as many cars as tracks.
        o.car = track;
        o.seed = 7;
        o.autoplay = true;
        o.maxFrames = 2400;
        const std::string drawn = Play(o);
        EXPECT_GT(summary_.checkpointsPassed, 100);
        // Without this check the next one would also hold for a road with no kerbs at all, as 0 ==
        // 0.
        EXPECT_GT(kerbs_.first, 0);
        EXPECT_EQ(kerbs_.second, kerbs_.first);
        // This Play overwrites `kerbs_`, so the two checks after it speak of the run without
        // meshes: the renderers are still there but hold nothing to draw.
        EXPECT_EQ(Play(o, RACING_DATA_DIR, content::Drawing::NoMeshes), drawn);
        EXPECT_GT(kerbs_.first, 0) << "the colour cycle finds the kerbs' material through their renderers";
        EXPECT_EQ(kerbs_.second, 0);
    }
}

TEST_F(RaceSessionTest, ADamagedLevelIsRefusedByNameAndItsRaceDoesNotStart) {
    // The process number keeps test runs that go on side by side out of each other's folder, and
    // the removal clears what an interrupted run may have left. The damage is done to a copy, so
    // the installed data stays whole.
    const fs::path dir = fs::temp_directory_path() / ("racing-damaged-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(RACING_DATA_DIR, dir, fs::copy_options::recursive);
    const fs::path level = dir / "levels" / "1_hills.lane";
    ASSERT_TRUE(fs::exists(level));
    // Half a file still opens and begins with genuine data, so the refusal has to come from
    // noticing that the rest is gone, not from a missing file.
    fs::resize_file(level, fs::file_size(level) / 2);

    content::RaceOptions o;
    o.track = 1;
    Play(o, dir);
    EXPECT_EQ(summary_.result, "error");
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, level.string()))
        << "the message names the file";
    // The other tracks still race.
    o.track = 0;
    o.fps = 30;
    Play(o, dir);
    EXPECT_NE(summary_.result, "error");
    fs::remove_all(dir);
}

TEST_F(RaceSessionTest, ATrackOrCarThatIsNotInstalledIsRefusedAndLeavesTheStoredChoice) {
    // A stored 1 differs from every value asked for below and from zero, so a refused choice that
    // was written anyway, or a store that was reset, would show.
    store_->SetInt(keys::kCurrentLevelIndex, 1);
    store_->SetInt(keys::kCurrentCarIndex, 1);
    // One past the last track, one below the first, and a car far out of range. The last pair has
    // a valid track, so its message must be about the cars; the other two must list the tracks.
    const std::pair<int, int> choices[] = {{3, 0}, {-1, 0}, {0, 99}};
    for (const auto& [track, car] : choices) {
        content::RaceOptions o;
        o.track = track;
        o.car = car;
        Play(o);
        EXPECT_EQ(summary_.result, "error") << track << " " << car;
        // The summary repeats the number that was asked for, even though no such track exists.
        EXPECT_EQ(summary_.track, track);
        EXPECT_NE(summary_.error.find(track == 0 ? "the cars are 0 to" : "the tracks are 0 (0_coast), 1"),
                  std::string::npos)
            << summary_.error;
        EXPECT_EQ(store_->GetInt(keys::kCurrentLevelIndex), 1);
        EXPECT_EQ(store_->GetInt(keys::kCurrentCarIndex), 1);
    }
}

TEST_F(RaceSessionTest, TruncatedRaceMusicIsSkippedAndARaceWithoutMusicDoesNotStart) {
    struct Case {
        const char* name;
        std::vector<const char*> truncated;  // built-in pieces cut down to their header
        bool races;
    };
    const Case cases[] = {
        {"one piece cut", {"race_overdrive"}, true},
        {"every piece cut", {"race_overdrive", "race_boulevard", "race_midnight"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("racing-cut-music-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(RACING_DATA_DIR, dir, fs::copy_options::recursive);
        for (const char* stem : c.truncated)
            fs::resize_file(dir / "audio" / (std::string(stem) + ".wav"), 44);
        // Cleared for each case, since the warning logged in the first would otherwise satisfy the
        // check in the second.
        engine::log::Clear();

        content::RaceOptions o;
        o.fps = 30;
        // Sixty frames at 30 a second are two seconds of race, too short for a result, so a race
        // that did start ends as "unfinished".
        o.maxFrames = 60;
        // Several seeds give the cut piece several chances to be picked; a single one might pass
        // by luck.
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            o.seed = seed;
            Play(o, dir);
            if (c.races) {
                EXPECT_EQ(summary_.result, "unfinished") << "no one-frame win";
                EXPECT_GE(summary_.musicClipLength, 90) << "the cut piece (72 s) is never picked";
            } else {
                EXPECT_EQ(summary_.result, "error");
            }
        }
        EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "race_overdrive.wav"));
        // Checks both directions at once: the error must be logged when no piece is left and must
        // be absent when some remain.
        EXPECT_EQ(engine::log::Contains(engine::LogLevel::Error, "no usable race music"), !c.races);
        fs::remove_all(dir);
    }
}

}  // namespace

// Texts from the command line, file names and data files reach both summaries; a byte in them that is not
// UTF-8 comes out as U+FFFD, and the line still comes out.
TEST(RunSummaryJson, TextsThatAreNotUtf8ComeOutReplaced) {
    // 0xff never occurs in UTF-8. 0xc3 opens a two-byte sequence, but "(" cannot continue it, so
    // 0xc3 is replaced alone and the bracket survives. That makes two replacement characters
    // followed by "(".
    const std::string bad = "ab\xff\xc3(";  // a stray byte and a cut-short sequence
    content::RaceSummary race;
    race.result = "error";
    race.error = "level " + bad + " is refused";
    content::MenuRunSummary error;
    error.result = "error";
    error.error = "no button 'X" + bad + "' showed within 5 s";
    content::MenuRunSummary screens;
    screens.screens = {"MainMenu", bad};
    content::MenuRunSummary ads;
    ads.adEvents = {"!!! OnRewardFailedLoad: " + bad};
    const std::pair<const char*, std::string> cases[] = {
        {"race error", race.ToJson()},
        {"script error", error.ToJson()},
        {"screens", screens.ToJson()},
        {"ad events", ads.ToJson()},
    };
    for (const auto& [what, line] : cases) {
        EXPECT_NE(line.find("ab\xef\xbf\xbd\xef\xbf\xbd("), std::string::npos) << what << ": " << line;
        // With exceptions turned off, the parser returns a discarded value for a malformed line,
        // so a failure is reported along with the case's name.
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << what << ": " << line;
    }
}
