// Races replayed from their records: the same line as the run, from the file and from the code, on every
// track; the best run kept per track, and a refused one that never stops a race.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/boot.h"
#include "content/race_records.h"
#include "content/run/race_session.h"
#include "content/run/replay.h"
#include "engine/log/log.h"
#include "racing/ui/player_settings.h"
#include "support/world_fixture.h"

namespace {
namespace fs = std::filesystem;
using testing_support::WorldTest;

// Each test drives whole races through Race and compares the records that come back. Race replaces
// world_ before and after every run, so only the options, dir_ and static state can link one race
// to the next. A replay is simply another Race whose options were built from an earlier record.
class ReplayTest : public WorldTest {
  protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders; the removal clears what an earlier process with the same id may have left.
    void SetUp() override {
        WorldTest::SetUp();
        dir_ = fs::temp_directory_path() / ("racing-replay-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        WorldTest::TearDown();
    }
    // One race in a fresh world; its record. `kept` tells whether AfterRace found the line it expected.
    Racing::RaceRecord Race(const content::RaceOptions& options, const fs::path& playerDir = {}) {
        // Input is static and would outlive the old world, so it is reset along with it; otherwise
        // one race's input could reach the next.
        world_ = std::make_unique<engine::World>();
        engine::Input::Reset();
        auto content = content::Boot(world(), RACING_DATA_DIR, playerDir);
        content::RaceSession session(world(), *content, options);
        // The race ends when AfterFrame returns false. The cap only stops one that never ends: at
        // 60 fps, 100000 frames are about 1667 s. The frame length comes from the options' own
        // fps, so a replay steps at the rate its options carry.
        for (long i = 0; i < 100000 && session.AfterFrame(); ++i)
            Frames(1, 1.0f / options.fps);
        // Race returns only the record, so the verdict goes to same_. The next call overwrites it:
        // check it before racing again.
        same_ = content::AfterRace(session, *content, {});
        Racing::RaceRecord record = session.record();
        world_ = std::make_unique<engine::World>();
        return record;
    }
    fs::path dir_;
    bool same_ = false;
    std::string error_;
};

// Each track gets its own car and seed (track 2: car 2, seed 42), and autoplay supplies the taps.
// The record then goes through both of its written forms, and each is raced again.
TEST_F(ReplayTest, EveryTracksRunReplaysToTheSameLineFromItsFileAndItsCode) {
    for (int track = 0; track < 3; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        content::RaceOptions o;
        o.track = track;
        o.car = track;
        o.seed = 40 + static_cast<uint64_t>(track);
        o.autoplay = true;
        const Racing::RaceRecord run = Race(o);
        // Without this, a race cut off by the frame cap or ended by an error could be compared
        // with an equally broken replay and pass.
        ASSERT_TRUE(run.result == "win" || run.result == "lose") << run.line;
        EXPECT_GT(run.taps.size(), 3u) << "the driver's taps are in its record";
        EXPECT_FALSE(run.clip.empty());

        const fs::path file = dir_ / ("run" + std::to_string(track) + ".json");
        std::string error;
        ASSERT_TRUE(content::WriteRecordFile(file, run, &error)) << error;
        content::RaceOptions replay;
        ASSERT_TRUE(content::ReadReplay(file.string(), replay, error)) << error;
        EXPECT_EQ(Race(replay).line, run.line);
        // This is the verdict on the replay from the file, the last race run; the replay from the
        // code is judged by its line alone.
        EXPECT_TRUE(same_);
        ASSERT_TRUE(content::ReadReplay(run.ToCode(), replay, error)) << error;
        EXPECT_EQ(Race(replay).line, run.line);
    }
    // Taps given by race time are kept by step, and replay the same.
    content::RaceOptions o;
    o.track = 1;
    ASSERT_TRUE(content::ParseTaps("1.5:R,2.5:R,4:L,6:L,7.2:R", o.taps, error_));
    const Racing::RaceRecord run = Race(o);
    ASSERT_EQ(run.taps.size(), 5u);
    EXPECT_EQ(run.taps[0].step, 92) << "1.5 s is the 91st step of 1/60 s; the tap reaches the next";
    // ReplayOptions takes the record straight from memory, with neither file nor code between.
    EXPECT_EQ(Race(content::ReplayOptions(run)).line, run.line);
}

TEST_F(ReplayTest, AChangedKeptLineIsADifference) {
    content::RaceOptions o;
    o.track = 0;
    ASSERT_TRUE(content::ParseTaps("2:L", o.taps, error_));
    Racing::RaceRecord run = Race(o);
    // The one tap gives one lane change, and the text searched for is exactly 16 characters long.
    // Should the line's format change, find returns npos and replace throws, so this must follow
    // the format.
    run.line.replace(run.line.find("\"lane_changes\":1"), 16, "\"lane_changes\":2");
    Race(content::ReplayOptions(run));
    EXPECT_FALSE(same_);
}

TEST_F(ReplayTest, TheLongestRunIsKeptPerTrackAndARefusedFileWarnsOnceAndIsReplaced) {
    content::RaceOptions o;
    o.track = 1;
    o.autoplay = true;
    const Racing::RaceRecord first = Race(o, dir_);
    const fs::path best = content::BestRecordPath(dir_, 1);
    ASSERT_TRUE(fs::exists(best));
    // The folder object is a temporary that lives to the end of the full statement, which covers
    // the call using its pointer.
    auto kept = content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->line, first.line);
    EXPECT_EQ(kept->date, content::Today());

    content::RaceOptions shorter;
    shorter.track = 1;
    ASSERT_TRUE(content::ParseTaps("1:L,1.6:L", shorter.taps, error_));  // into the wall's lane
    const Racing::RaceRecord second = Race(shorter, dir_);
    const std::string bestLine = content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 1)->line;
    // Which run lasts longer is not assumed: the expected line is chosen by race time, and on a
    // tie the first run must stay.
    EXPECT_EQ(bestLine, second.raceTime > first.raceTime ? second.line : first.line);

    // The first text is JSON cut off in the middle, the second is complete JSON with another
    // version number; both must be refused.
    for (const char* damage : {"{\"version\":1,", "{\"version\":9}"}) {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before it is loaded.
        std::ofstream(best) << damage;
        engine::log::Clear();
        EXPECT_FALSE(content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 1));
        int warnings = 0;
        for (const engine::LogLine& l : engine::log::Lines())
            warnings += l.tag == "Record";
        EXPECT_EQ(warnings, 1) << damage;
        // Even the shorter run is kept now, as a refused file offers no time to beat.
        const Racing::RaceRecord raced = Race(shorter, dir_);
        EXPECT_NE(raced.result, "error");
        ASSERT_TRUE(content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 1))
            << "a refused file gives way to the next run";
    }
    // A record of another track in this track's place.
    fs::copy_file(best, content::BestRecordPath(dir_, 2));
    // The same bytes have just loaded as track 1's best, so it is the track that gets them refused
    // here.
    EXPECT_FALSE(content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 2));
}

TEST_F(ReplayTest, ResettingTheProgressDeletesTheKeptRunsAndTellsOfOneThatStays) {
    auto content = content::Boot(world(), RACING_DATA_DIR, dir_);
    engine::log::Clear();
    Racing::UI::PlayerSettings::ResetProgress();  // no records folder yet: nothing to delete, no warning
    for (const engine::LogLine& l : engine::log::Lines())
        EXPECT_NE(l.level, engine::LogLevel::Warning) << l.text;

    fs::create_directories(dir_ / "records");
    // Track 1 is left out because a folder takes its file's place below.
    for (int track : {0, 2}) {
        Racing::RaceRecord r;
        r.track = track;
        r.result = "win";
        std::string error;
        ASSERT_TRUE(content::WriteRecordFile(content::BestRecordPath(dir_, track), r, &error)) << error;
    }
    std::ofstream(dir_ / "records" / "notes.txt") << "the player's own";
    // A best that cannot be deleted (a folder with something in it under its name).
    fs::create_directories(content::BestRecordPath(dir_, 1) / "inside");
    engine::log::Clear();
    Racing::UI::PlayerSettings::ResetProgress();
    EXPECT_FALSE(fs::exists(content::BestRecordPath(dir_, 0)));
    EXPECT_FALSE(fs::exists(content::BestRecordPath(dir_, 2)));
    EXPECT_TRUE(fs::exists(dir_ / "records" / "notes.txt")) << "only the kept runs go";
    int warnings = 0;
    // Only warnings naming track 1's file count, so the name here must match what BestRecordPath
    // gives for it.
    for (const engine::LogLine& l : engine::log::Lines())
        warnings += l.tag == "Record" && l.text.find("best_1.json") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
