#pragma once
// The whole game booted headless on the fixture's store and opened on its game scene, as the program starts:
// for tests that walk the menus. No ad service unless a test's own set-up gives one before this one runs.
#include <memory>
#include <string>

#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/ads/ad_service.h"
#include "engine/ui/text_scale.h"
#include "support/world_fixture.h"

namespace testing_support {

class GameTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        if (!keepAdService_) engine::ads::SetCurrentService(nullptr);
        StartProgram();
    }
    void TearDown() override {
        world_.reset();
        content_.reset();
        engine::ui::SetTextScale(1);
        WorldTest::TearDown();
    }
    // A fresh start of the program on the store in use: the main menu shows two frames after.
    virtual void StartProgram() {
        world_.reset();
        content_.reset();
        world_ = std::make_unique<engine::World>();
        content_ = content::Boot(world(), RACING_DATA_DIR);
        engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex, engine::LoadSceneMode::Single);
        Frame();
        Frame();
    }
    // One frame of the program (a test with an ad service answers between frames here).
    virtual void Frame() { Frames(1); }
    // Runs the menu script `steps` to its end (at most 20 minutes of frames), expecting it to finish.
    content::MenuRunSummary Run(const std::string& steps, bool autoplay = false) {
        std::string error;
        auto parsed = content::ParseMenuScript(steps, error);
        EXPECT_TRUE(parsed) << error;
        if (!parsed) return {};
        content::MenuScript script(world(), *parsed, autoplay);
        for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
            Frame();
            if (!script.AfterFrame()) break;
        }
        EXPECT_EQ(script.summary().result, "done") << script.summary().error;
        return script.summary();
    }

    std::unique_ptr<content::Content> content_;
    bool keepAdService_ = false;  // set before SetUp when the test installs its own
};

}  // namespace testing_support
