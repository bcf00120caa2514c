// The first race's hint: shown until the first lane change, then stored as seen and never shown again.
#include "racing/ui/first_race_hint.h"
#include "support/race_fixture.h"

namespace {

class FirstRaceHintTest : public testing_support::RaceTest {
  protected:
    // A missing hint counts as hidden, and so does one whose parent panel is off.
    bool HintShown() {
        const engine::Transform* hint = Racing::UI::GameUI::instance->panelGame->transform().Find("LaneHint");
        return hint && hint->gameObject().activeInHierarchy();
    }
    // Presses and releases at three quarters of the width and half the height, then runs 20 frames
    // so that the game can act on the tap.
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
    // Without a counted lane change, a hidden hint would prove nothing about its cause, so the
    // test stops here.
    ASSERT_GT(game().stats().laneChanges, 0);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(store_->GetInt(Racing::UI::FirstRaceHint::kSeenKey), 1);
    StartRace(1);
    Frames(30);
    EXPECT_FALSE(HintShown()) << "the next race has no hint";
}

TEST_F(FirstRaceHintTest, AHintStoredAsSeenStaysHidden) {
    // The flag has to be stored before the race starts, as it stands in for an earlier run of the
    // program.
    store_->SetInt(Racing::UI::FirstRaceHint::kSeenKey, 1);
    StartRace(0);
    Frames(30);
    EXPECT_FALSE(HintShown());
}

}  // namespace
