// The race controller on the shipped tracks: start, clocks, end conditions, movers, stop.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "racing/race/scene_indices.h"
#include "racing/ui/game_ui.h"
#include "support/race_fixture.h"

namespace {
using Racing::Game;
using testing_support::RaceTest;

TEST_F(RaceTest, AStartBuildsTheRaceFromTheStoredTrackAndCar) {
    StartRace(2, 1);
    Game& g = game();
    EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(Racing::SceneIndex::Track(2)).isLoaded);
    ASSERT_TRUE(g.currentLevel);
    EXPECT_EQ(g.currentLevel->gameObject().name(), "Level_" + content_->tracks[2].id + "(Clone)");
    ASSERT_EQ(g.lanes.size(), 3u);
    EXPECT_EQ(g.lanes[0], &g.currentLevel->CheckpointsLeftSmooth()) << "references, not copies";
    EXPECT_EQ(g.checkpoints[1], &g.currentLevel->CheckpointsCenter());
    EXPECT_EQ(g.currentLevel->lane(), g.checkpoints[1]);
    EXPECT_EQ(g.currentLane, g.lanes[1]);
    EXPECT_EQ(g.currLaneIndex, 1);
    // The track's load frame already ran the first step: the movers start on the smooth lanes' first
    // points, which are the raw lanes' points 1, so raw checkpoint 1 is passed at once.
    EXPECT_EQ(g.currCheckpointGlobal, 2);
    EXPECT_EQ(g.lifes, 3);
    EXPECT_FLOAT_EQ(g.totalTime, 60 - 1.0f / 60);
    ASSERT_TRUE(g.carView);
    EXPECT_EQ(g.carView->gameObject().name(), "Car_Coupe(Clone)");
    EXPECT_EQ(g.carView->transform().parent(), &g.carMovers[1]->transform());
    EXPECT_EQ(g.carView->transform().localPosition(), engine::Vec3(0));
    EXPECT_FLOAT_EQ(g.carView->RotationSpeed(), 2000);
    // The first frame of the race has already moved the movers from their lanes' first points.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(engine::Distance(g.carMovers[i]->transform().position(), (*g.lanes[i])[0].position), 3.0f);
}

TEST_F(RaceTest, StoredIndicesOutsideTheListsFallBackToTheFirst) {
    store_->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, 7);
    store_->SetInt(Racing::UI::StoredProgress::kCurrentCarIndex, -2);
    game().OnRestart();
    Frames(2);
    ASSERT_TRUE(game().isStarted);
    EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(Racing::SceneIndex::Track(0)).isLoaded);
    EXPECT_EQ(game().carView->gameObject().name(), "Car_Roadster(Clone)");
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "stored CurrentLevelIndex 7"));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "stored CurrentCarIndex -2"));
}

TEST_F(RaceTest, StopTearsEverythingDownAndIsHarmlessWithoutARace) {
    game().OnStop();  // the main menu's first visit, before any race
    Frames(1);
    StartRace();
    const size_t raceObjects = world().ObjectCount();
    game().OnStop();
    EXPECT_FALSE(game().isStarted);
    EXPECT_TRUE(game().lanes.empty());
    EXPECT_TRUE(game().checkpoints.empty());
    Frames(2);
    EXPECT_FALSE(game().carView);
    EXPECT_FALSE(game().currentLevel);
    EXPECT_FALSE(engine::SceneManager::GetSceneByBuildIndex(Racing::SceneIndex::Track(0)).isLoaded);
    EXPECT_LT(world().ObjectCount(), raceObjects);
    // Restarting twice leaves one level and one car.
    StartRace();
    game().OnRestart();
    Frames(2);
    EXPECT_EQ(world().FindObjectsOfType<Racing::LevelInfo>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Racing::CarView>().size(), 1u);
}

TEST_F(RaceTest, TheCountdownLosesALongRaceAndTheMusicWinsAShortOne) {
    struct Case {
        float clip;
        bool win;
        float length;
    } cases[] = {{100, false, 60}, {30, true, 30}};
    WithoutRoadObjects();
    for (const Case& c : cases) {
        StartRace();
        game().gameCompleteTime = c.clip - 1.0f / 60.0f;  // the start frame already ran
        RunFor(120);
        EXPECT_FALSE(game().isStarted);
        EXPECT_EQ(game().stats().won, c.win) << c.clip;
        EXPECT_NEAR(game().gameTime, c.length, 0.05f) << c.clip;
        EXPECT_EQ(store_->GetInt(Racing::UI::StoredProgress::kGameComplete, 0), 1);
    }
}

TEST_F(RaceTest, BothClocksRunningOutInOneFrameIsAWin) {
    StartRace();
    game().gameCompleteTime = 0.01f;
    game().totalTime = 0.01f;
    Frames(1);
    EXPECT_FALSE(game().isStarted);
    EXPECT_TRUE(game().stats().won);
}

TEST_F(RaceTest, APausedFrameChangesNoClockAndMovesNoMover) {
    StartRace();
    // A smooth step takes two frames, so after a second the movers sit on a checkpoint and the next frame,
    // paused or not, heads them for the following one; one frame more leaves them between checkpoints.
    RunFor(1);
    Frames(1);
    const Game before = game();
    const engine::Vec3 p = game().carMovers[1]->transform().position();
    engine::Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(game().totalTime, before.totalTime);
    EXPECT_EQ(game().gameTime, before.gameTime);
    EXPECT_EQ(game().currCheckpoint, before.currCheckpoint);
    EXPECT_EQ(game().carMovers[1]->transform().position(), p);
    engine::Time::SetTimeScale(1);
}

TEST_F(RaceTest, AMoverOnItsCheckpointMovesOnInTheSameFrame) {
    StartRace();
    Game& g = game();
    const Racing::Lane& lane = *g.currentLane;
    // Put every mover exactly on its checkpoint: the next frame advances the index first, then moves on.
    for (int i = 0; i < 3; ++i)
        g.carMovers[i]->transform().SetPosition((*g.lanes[i])[g.currCheckpoint].position);
    const int index = g.currCheckpoint;
    const engine::Vec3 p = g.carMovers[1]->transform().position();
    Frames(1);
    EXPECT_EQ(g.currCheckpoint, index + 1);
    const float moved = engine::Distance(p, g.carMovers[1]->transform().position());
    EXPECT_NEAR(moved, std::min(g.carSpeed / 60.0f, engine::Distance(p, lane[index + 1].position)), 1e-3f);
}

TEST_F(RaceTest, TheRawIndexWrapsAfterTellingTheLevelTheLapEnd) {
    StartRace();
    Game& g = game();
    const int n = static_cast<int>(g.checkpoints[1]->size());
    // Drive the last stretch: place the movers just before the end of the lap.
    g.currCheckpointGlobal = n - 1;
    g.currCheckpoint = static_cast<int>(g.currentLane->size()) - 1;
    for (int i = 0; i < 3; ++i)
        g.carMovers[i]->transform().SetPosition((*g.checkpoints[i])[n - 1].position);
    const int switchesBefore = g.currentLevel->roadPartSwitches();
    Frames(1);
    EXPECT_EQ(g.currCheckpointGlobal, 0);
    EXPECT_EQ(g.stats().laps, 1);
    // The level saw index n, which measures like 0: the parts near the start are the current ones.
    EXPECT_GE(g.currentLevel->roadPartSwitches(), switchesBefore);
}

TEST_F(RaceTest, AFullRaceGoesRoundTheTrackAndSwitchesRoadParts) {
    WithoutRoadObjects();
    StartRace(1);
    RunFor(61);
    const Game::Stats& s = game().stats();
    EXPECT_TRUE(s.ended);
    EXPECT_FALSE(s.won) << "without music the countdown decides";
    EXPECT_GE(s.laps, 1);
    EXPECT_GT(game().currentLevel->roadPartSwitches(), 3);
    // Only the current and the next road part are on.
    int on = 0;
    for (const auto& part : game().currentLevel->MainRoad())
        on += part->activeSelf();
    EXPECT_EQ(on, 2);
}

TEST_F(RaceTest, ABoostEndsWithItsRace) {
    StartRace();
    RunFor(1);
    const float normalView = engine::Camera::main()->fieldOfView;
    game().OnNitro();
    RunFor(1);
    ASSERT_TRUE(game().isNitro);
    game().OnRestart();
    Frames(2);
    EXPECT_TRUE(game().isStarted);
    EXPECT_FALSE(game().isNitro);
    EXPECT_EQ(game().nitroTime, 0);
    RunFor(1);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, normalView) << "the view is back to normal";
}

TEST_F(RaceTest, GameIsHeardOnlyWhileItLives) {
    // The controller joined the interface's events: a start from the interface reaches it.
    Racing::UI::GameUI::OnStartGame.Raise();
    Frames(1);
    EXPECT_TRUE(game().isStarted);
    Racing::UI::GameUI::OnGoMainMenu.Raise();
    EXPECT_FALSE(game().isStarted);
    world().Destroy(&game().gameObject());
    Frames(1);
    Racing::UI::GameUI::OnStartGame.Raise();  // nobody listens any more: nothing happens
    Frames(1);
    EXPECT_EQ(world().FindObjectsOfType<Racing::LevelInfo>().size(), 0u);
}

}  // namespace
