#pragma once
// A world with the game's real content (the shipped tracks), the game scene loaded, and its controller.
#include <memory>

#include "content/boot.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace testing_support {

class RaceTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        content_ = content::Boot(world(), RACING_DATA_DIR);
        engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex);
        Frames(1);
        game_ = world().FindObjectOfType<Racing::Game>();
        ASSERT_TRUE(game_) << "the game scene has a race controller";
    }
    void TearDown() override {
        world_.reset();
        content_.reset();
        WorldTest::TearDown();
    }
    Racing::Game& game() { return *game_; }
    // Races without road objects, for tests of the clocks and the motion alone.
    void WithoutRoadObjects() { game().roadObjectsManager.reset(); }
    // Starts a race on `track` as the start button does, and runs the frame in which the track loads.
    void StartRace(int track = 0, int car = 0) {
        store_->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, track);
        store_->SetInt(Racing::UI::StoredProgress::kCurrentCarIndex, car);
        if (Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get()) {
            // Through the menus, which also put away the last race's result panel.
            ui->selectedCarIndex = car;
            ui->currentTrackIndex = track;
            ui->OnStart();
        } else {
            game().OnRestart();
        }
        Frames(1);
        ASSERT_TRUE(game().isStarted);
    }
    // Runs frames until the race ends or `seconds` of race time pass; returns the frames run.
    int RunFor(float seconds, float dt = 1.0f / 60.0f) {
        int n = 0;
        for (float t = 0; t < seconds && game().isStarted; t += dt, ++n)
            Frames(1, dt);
        return n;
    }

    std::unique_ptr<content::Content> content_;
    engine::Ref<Racing::Game> game_;
};

}  // namespace testing_support
