// The best per track: stored under its own keys after each race, beside the one best result, and shown
// in the track choice and on the result panel.
#include <gtest/gtest.h>

#include <string>

#include "content/run/race_session.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "racing/ui/track_best.h"
#include "support/world_fixture.h"

namespace {
using testing_support::WorldTest;
namespace keys = Racing::UI::StoredProgress;

class TrackBestTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        content_ = content::Boot(world(), RACING_DATA_DIR);
    }
    void TearDown() override {
        content_.reset();
        WorldTest::TearDown();
    }
    // One race of `taps` on `track`, then a few frames for the panels; its race time.
    float Race(int track, const char* taps, bool autoplay = false) {
        content::RaceOptions o;
        o.track = track;
        o.car = 1;
        o.autoplay = autoplay;
        std::string error;
        EXPECT_TRUE(content::ParseTaps(taps, o.taps, error));
        content::RaceSession session(world(), *content_, o);
        for (long i = 0; i < 100000 && session.AfterFrame(); ++i)
            Frames(1);
        Frames(3);
        return session.summary().raceTime;
    }
    // The text of the shown "TrackBest" line: the result panel's after a race, the track choice's in it.
    std::string Shown() {
        for (Racing::UI::TrackBestLine* line : world().FindObjectsOfType<Racing::UI::TrackBestLine>())
            if (line->label) return line->label->text;
        return "(no line shown)";
    }
    std::unique_ptr<content::Content> content_;
};

TEST_F(TrackBestTest, EachTrackKeepsItsOwnBestAndTheResultPanelSaysWhenItIsNew) {
    const float first = Race(1, "1:L,1.6:L");
    const std::string name = Racing::UI::GameUI::instance->trackInfos[1].name;
    EXPECT_EQ(store_->GetFloat(keys::TrackBestTimeKey(1), 0), first);
    EXPECT_EQ(store_->GetInt(keys::TrackBestCarKey(1), -1), 1);
    EXPECT_GT(store_->GetInt(keys::TrackBestDateKey(1), 0), 20260000);
    EXPECT_EQ(store_->GetFloat(keys::TrackBestTimeKey(0), 0), 0) << "another track's best is its own";
    EXPECT_EQ(Shown(), Racing::UI::TrackBestText(name, first) + "   New best!");
    EXPECT_EQ(Racing::UI::TrackBestText("Coast Road", 96.4f), "Best on Coast Road: 01:36");

    const float longer = Race(1, "", /*autoplay=*/true);
    ASSERT_GT(longer, first);
    EXPECT_EQ(store_->GetFloat(keys::TrackBestTimeKey(1), 0), longer);
    EXPECT_NE(Shown().find("New best!"), std::string::npos);

    Race(1, "1:L,1.6:L");
    EXPECT_EQ(store_->GetFloat(keys::TrackBestTimeKey(1), 0), longer) << "a shorter run keeps the best";
    EXPECT_EQ(Shown(), Racing::UI::TrackBestText(name, longer)) << "and says no new best";
    EXPECT_EQ(store_->GetFloat(keys::kBestResult, 0), longer) << "the best of all tracks goes on as before";

    // The track choice shows the best of the track it shows, and nothing for a track without one.
    Racing::UI::GameUI& ui = *Racing::UI::GameUI::instance;
    ui.OnMainMenu();
    ui.OnSelectTrack();
    ui.currentTrackIndex = 1;
    Frames(2);
    EXPECT_EQ(Shown(), Racing::UI::TrackBestText(name, longer));
    ui.currentTrackIndex = 0;
    Frames(2);
    EXPECT_EQ(Shown(), "");
}

}  // namespace
