// One race from start to win, driven by taps on the screen as a player's would be.
#include <gtest/gtest.h>

#include "racing/audio/music_manager.h"
#include "support/race_fixture.h"

namespace {
using testing_support::RaceTest;

TEST_F(RaceTest, ScriptedTapsDriveARaceToItsWinWhenTheMusicEnds) {
    WithoutRoadObjects();  // nothing to lose a life on
    StartRace(1);
    game().totalTime = 1000;  // and the countdown outlasts the music, as bonuses would make it: nobody loses
    ASSERT_TRUE(Racing::MusicManager::instance);
    const float clip = game().stats().musicClipLength;
    EXPECT_GE(clip, 60);
    EXPECT_LE(clip, 150);
    EXPECT_FLOAT_EQ(clip, Racing::MusicManager::instance->GetClipLenght());

    engine::Input::SetScreenSize(1280, 720);
    // Right, right (blocked at lane 0), left, left, left (blocked at lane 2): lanes 1 -> 0 -> 1 -> 2.
    const struct {
        float at;
        float x;
    } taps[] = {{2, 1000}, {4, 1000}, {6, 200}, {8, 200}, {10, 200}};
    std::vector<int> lanes;
    size_t next = 0;
    while (game().isStarted) {
        if (next < std::size(taps) && game().gameTime >= taps[next].at) {
            engine::Input::PointerPressed({taps[next].x, 360});
            engine::Input::PointerReleased({taps[next].x, 360});
            ++next;
            Frames(1);
            lanes.push_back(game().currLaneIndex);
            continue;
        }
        Frames(1);
    }
    EXPECT_EQ(lanes, (std::vector<int>{0, 0, 1, 2, 2}));
    EXPECT_TRUE(game().stats().won);
    EXPECT_NEAR(game().gameTime, clip, 0.05f);
    EXPECT_EQ(game().stats().laneChanges, 3);
}

}  // namespace
