// The state line the browser page prints: the screen shown and the car's lane, also after the game scene
// is made anew (the controller it found first is gone then).
#include "content/run/state_line.h"

#include <gtest/gtest.h>

#include "support/race_fixture.h"

namespace {

class StateLineBeforeTheGame : public testing_support::WorldTest {};

TEST_F(StateLineBeforeTheGame, SaysLoading) {
    content::StateLine line(world());
    EXPECT_EQ(line(), "screen=Loading");
}

class StateLineTest : public testing_support::RaceTest {};

TEST_F(StateLineTest, FollowsTheScreenAndTheLaneAcrossANewGameScene) {
    content::StateLine line(world());
    EXPECT_EQ(line(), "screen=MainMenu lane=1 car=0 best=0");
    WithoutRoadObjects();
    StartRace();
    game().GoToNextLane(true);
    EXPECT_EQ(line(), "screen=Race lane=0 car=0 best=0");

    engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex, engine::LoadSceneMode::Single);
    Frames(2);
    ASSERT_FALSE(game_) << "the old controller is gone";
    EXPECT_EQ(line(), "screen=MainMenu lane=1 car=0 best=0");
}

}  // namespace
