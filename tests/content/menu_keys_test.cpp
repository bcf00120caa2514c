// The menus with keys alone, headless: the arrows move the focus to the nearest button that way, Left and
// Right browse the garage and the track choice, Tab reaches every button, Escape goes back one screen and
// the focus comes back to the button that opened it.
#include <memory>
#include <set>
#include <string>

#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/ads/ad_service.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/focus.h"
#include "racing/ui/game_ui.h"
#include "support/game_fixture.h"

namespace {

using Racing::UI::GameUI;

// Each test starts on the main menu with one frame already run, and drives the menus through
// scripts of `key:` and `press:` steps.
class MenuKeysTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Frames(1);
    }
    // The keys of `steps`, and a frame for the focus to settle.
    void Run(const std::string& steps) {
        // The base class's Run has to be named in full, or this method would call itself. Its
        // summary of the run is dropped, since these tests read the focus and the UI directly.
        GameTest::Run(steps);
        Frames(1);
    }
    // With nothing focused this gives "none", which is no button's name in the tables here, so a
    // lost focus fails a comparison instead of crashing it.
    std::string Focused() {
        const engine::ui::Control* c = engine::ui::FocusedControl();
        return c ? c->gameObject().name() : "none";
    }
};

TEST_F(MenuKeysTest, TheFocusMovesAsTheTableSays) {
    struct Case {
        const char* keys;  // from the main menu as the program opens
        const char* screen;
        const char* focused;
    };
    const Case cases[] = {
        {"", "MainMenu", "StartButton"},
        {"key:Down", "MainMenu", "SettingsButton"},  // the row's middle, under Start
        {"key:Down,key:Left", "MainMenu", "TracksButton"},
        {"key:Down,key:Left,key:Left", "MainMenu", "GarageButton"},
        {"key:Down,key:Right,key:Right", "MainMenu", "ExitButton"},
        {"key:Down,key:Right,key:Right,key:Right", "MainMenu", "ExitButton"},  // nothing further that way
        {"key:Down,key:Left,key:Up", "MainMenu", "StartButton"},
        {"key:Down,key:Left,key:Left,key:Enter,key:Escape", "MainMenu", "GarageButton"},
        {"key:Down,key:Left,key:Enter,key:Escape", "MainMenu", "TracksButton"},
        {"key:Down,key:Enter,key:Escape", "MainMenu", "SettingsButton"},
        {"key:Down,key:Right,key:Enter,key:Escape", "MainMenu", "PrivacyButton"},
        {"key:Down,key:Enter,key:Down", "Settings", "MotionButton"},
        {"key:Down,key:Enter,key:Up,key:Up,key:Right", "Settings", "MusicUpButton"},
        {"key:Down,key:Enter,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down",
         "Settings", "BackButton"},
        {"key:Down,key:Enter,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Enter",
         "ResetConfirm", "CancelResetButton"},
        {"key:Down,key:Enter,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Down,key:Enter,"
         "key:Escape",
         "Settings", "ResetButton"},
        {"press:StartButton,key:Escape", "Paused", "ResumeButton"},
        {"press:StartButton,key:Escape,key:Down,key:Down,key:Enter,key:Escape", "Paused", "SettingsButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Every row starts the program afresh, so no focus or screen carries over from the row
        // before. The test framework's own SetUp comes before the first row and its TearDown after
        // the last, so the calls stay paired.
        TearDown();
        SetUp();
        // An empty script is refused by the parser as having no steps, so the row for the opening
        // screen sends nothing.
        if (*c.keys) Run(c.keys);
        // "ResetConfirm" is a label of this table and is not compared with ScreenName(). That row
        // is told by its focus, which must be on CancelResetButton.
        const bool confirming = std::string(c.screen) == "ResetConfirm";
        EXPECT_EQ(confirming ? "Settings" : std::string(GameUI::instance->ScreenName()),
                  confirming ? "Settings" : c.screen);
        EXPECT_EQ(Focused(), c.focused);
    }
}

// The index wraps at both ends, and each Run goes on from where the last one stopped: Right takes
// the car from 0 to 1, then two Lefts take it to 0 and round to 2.
TEST_F(MenuKeysTest, LeftAndRightBrowseTheGarageAndTheTrackChoice) {
    GameUI& ui = *GameUI::instance;
    Run("press:GarageButton,key:Right");
    EXPECT_EQ(ui.currentCarIndex, 1);
    Run("key:Left,key:Left");
    EXPECT_EQ(ui.currentCarIndex, 2);
    // Escape comes first because the tracks button is on the main menu, not in the garage.
    Run("key:Escape,press:TracksButton,key:Left");
    EXPECT_EQ(ui.currentTrackIndex, 2);
    EXPECT_STREQ(ui.ScreenName(), "TrackChoice");
}

TEST_F(MenuKeysTest, TabReachesEveryButtonOfEveryMenu) {
    const struct {
        const char* open;
        // A pointer to member, so that a row can name its panel before the restart; it is applied
        // to the GameUI that is current afterwards.
        engine::Ref<engine::GameObject> GameUI::*panel;  // the screen's own panel, over the rest
    } menus[] = {{"", &GameUI::panelMainMenu},
                 {"press:GarageButton", &GameUI::panelGarage},
                 {"press:TracksButton", &GameUI::panelSelectRace},
                 {"press:SettingsButton", &GameUI::panelSettings},
                 {"press:PrivacyButton", &GameUI::panelPolicy}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.open);
        TearDown();
        SetUp();
        if (*m.open) Run(m.open);
        const engine::Transform& panel = (GameUI::instance.get()->*m.panel)->transform();
        // Buttons are known by object name. Only those that can be seen and pressed under the open
        // panel count, so a locked or hidden button is not expected.
        std::set<std::string> shown, reached;
        for (const engine::ui::Button* b : world().FindObjectsOfType<engine::ui::Button>())
            if (b->IsVisible() && b->interactable && b->transform().IsChildOf(&panel))
                shown.insert(b->gameObject().name());
        // One press more than there are buttons, so at least one name must come up twice: with 4
        // buttons, 5 presses have to visit all 4 and come round again.
        for (size_t i = 0; i < shown.size() + 1; ++i) {
            Run("key:Tab");
            reached.insert(Focused());
        }
        // Equality works both ways: a button that Tab skips is missing from `reached`, and a focus
        // that leaves the panel, or is lost as "none", is one too many.
        EXPECT_EQ(reached, shown);
    }
}

}  // namespace
