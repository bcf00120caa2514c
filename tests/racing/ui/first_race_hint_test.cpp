// The first race's hint: shown until the first lane change, then stored as seen and never shown again.
#include "racing/ui/first_race_hint.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/ui/ui_tree.h"
#include "racing/camera/readability.h"
#include "support/race_fixture.h"

namespace {

// Adds two helpers to the race fixture: one reads whether the hint is on the screen, the other
// makes a lane change through the real pointer input.
class FirstRaceHintTest : public testing_support::RaceTest {
  protected:
    // Looks the hint up on each call and counts a missing one as hidden. It asks for the state in
    // the hierarchy, so a hint whose own flag is set inside a hidden panel is not shown either.
    bool HintShown() {
        const engine::Transform* hint = Racing::UI::GameUI::instance->panelGame->transform().Find("LaneHint");
        return hint && hint->gameObject().activeInHierarchy();
    }
    // Presses and releases at one point, at three quarters of the width, so it is a tap and not a
    // swipe. The 20 frames give the race time to act on it.
    void TapRight() {
        const engine::Vec2 at(static_cast<float>(engine::Input::screenWidth() * 3 / 4),
                              static_cast<float>(engine::Input::screenHeight() / 2));
        engine::Input::PointerPressed(at);
        engine::Input::PointerReleased(at);
        Frames(20);
    }
};

TEST_F(FirstRaceHintTest, ShowsUntilTheFirstLaneChangeAndNeverAgain) {
    Frames(2);
    EXPECT_FALSE(HintShown()) << "not in the menus";
    StartRace(0);
    Frames(30);
    EXPECT_TRUE(HintShown());
    TapRight();
    // Makes sure that the tap really changed the lane; otherwise the checks below would say
    // nothing about the hint.
    ASSERT_GT(game().stats().laneChanges, 0);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(store_->GetInt(Racing::UI::FirstRaceHint::kSeenKey), 1);
    StartRace(1);
    Frames(30);
    EXPECT_FALSE(HintShown()) << "the next race has no hint";
}

TEST_F(FirstRaceHintTest, TheHintNamesTheDeviceInUseAndHidesNoRoadAheadAtEveryShape) {
    using engine::Input::Device;
    StartRace(0);
    Frames(30);
    ASSERT_TRUE(HintShown());
    const engine::ui::Label* words = Racing::UI::GameUI::instance->panelGame->transform()
                                         .Find("LaneHint")
                                         ->Find("Text")
                                         ->gameObject()
                                         .GetComponent<engine::ui::Label>();
    const struct {
        Device device;
        const char* says;
    } devices[] = {{Device::Touch, "Tap"},
                   {Device::Mouse, "Click"},
                   {Device::Keyboard, "Press Left"},
                   {Device::Gamepad, "d-pad"}};
    for (const auto& d : devices) {
        // Reports the device without any real input from it; one frame later the same label must
        // carry the new words.
        engine::Input::NoteDevice(d.device);
        Frames(1);
        EXPECT_NE(words->text.find(d.says), std::string::npos) << words->text;
    }
    // Under the car (the road ahead lies above it on the screen), and clear of the race's buttons.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{405, 877}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Input::SetScreenSize(width, height);
        Frames(2);
        const engine::RenderView view = Racing::Camera::RaceCameraView(static_cast<float>(width) / height);
        const glm::vec4 clip =
            engine::ViewProjection(view) * glm::vec4(game().carView->transform().position(), 1);
        // Maps the car's clip-space height from -1..1 to screen units counted from the bottom:
        // -0.5 on a screen 720 high gives (0.5 - 0.25) * 720 = 180.
        const float carY = (0.5f + 0.5f * clip.y / clip.w) * static_cast<float>(height);
        engine::ui::Rect hint{}, pause{}, nitro{};
        engine::ui::ForEachShownControl(world(), width, height,
                                        [&](const engine::ui::Control& c, const engine::ui::Rect& r, float) {
                                            const std::string& name = c.gameObject().name();
                                            if (name == "LaneHint") hint = r;
                                            if (name == "PauseButton") pause = r;
                                            if (name == "NitroButton") nitro = r;
                                        });
        // The rectangles start at zero, so a hint that was not among the shown controls stops the
        // test here.
        ASSERT_GT(hint.width, 0);
        EXPECT_LT(hint.yMax(), carY - 20) << "the hint's top edge stays under the car";
        // The hint must fit between the pause button on its left and the nitro button on its
        // right.
        EXPECT_GE(hint.x, pause.xMax());
        EXPECT_LE(hint.xMax(), nitro.x);
    }
}

TEST_F(FirstRaceHintTest, AHintStoredAsSeenStaysHidden) {
    // Stored before the race starts and with no lane change made, so the key alone must keep the
    // hint away. The wait of 30 frames is the one after which the first test sees the hint.
    store_->SetInt(Racing::UI::FirstRaceHint::kSeenKey, 1);
    StartRace(0);
    Frames(30);
    EXPECT_FALSE(HintShown());
}

}  // namespace
