// Unlocking without ads, end to end and headless: with no ad service (ads off, no network) the unlock
// buttons say that no ad can be watched and what earns the item instead, count the player's way there,
// and store the unlock under the ad reward's own key once it is earned.
#include <memory>
#include <string>

#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/ads/ad_service.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "racing/ui/unlock_offer.h"
#include "support/game_fixture.h"

namespace {

namespace keys = Racing::UI::StoredProgress;
using Racing::UI::GameUI;

class OfflineUnlockTest : public testing_support::GameTest {
  protected:
    // The caption of the shown unlock button of `panel`.
    std::string UnlockCaption(const engine::Ref<engine::GameObject>& button) {
        const engine::Transform* c = button->transform().Find("Caption");
        return c ? c->gameObject().GetComponent<engine::ui::Label>()->text : "";
    }
    int Stored(const std::string& key) { return engine::settings::Current().GetInt(key, 0); }
};

TEST_F(OfflineUnlockTest, ThreeRacesWithTheCoupeEarnTheBuggy) {
    GameUI& ui = *GameUI::instance;
    Run("press:GarageButton,press:NextButton,press:NextButton");
    EXPECT_EQ(UnlockCaption(ui.buyCarBtn), "No ad to watch now\nFinish races with the Coupe: 0/3");
    Run("press:UnlockCarButton,wait:1");  // asks nothing of an ad service that is not there
    EXPECT_EQ(Stored(keys::CarUnlockedKey(2)), 0);
    Run("press:PreviousButton,press:SelectCarButton,press:BackButton,press:StartButton,until:Lose,"
        "press:MenuButton,press:GarageButton,press:NextButton");  // the garage opens on the Coupe
    EXPECT_EQ(UnlockCaption(ui.buyCarBtn), "No ad to watch now\nFinish races with the Coupe: 1/3");
    // A race left from the pause panel has not been finished.
    Run("press:BackButton,press:StartButton,wait:1,press:PauseButton,press:MenuButton");
    EXPECT_EQ(Stored(keys::CarFinishesKey(1)), 1);
    Run("press:StartButton,until:Lose,press:AgainButton,until:Lose,press:MenuButton");
    EXPECT_EQ(Stored(keys::CarUnlockedKey(2)), 1);
    Run("press:GarageButton,press:NextButton,press:SelectCarButton");
    EXPECT_EQ(ui.selectedCarIndex, 2);
    EXPECT_EQ(Stored(keys::kRacesStarted), 4);
}

TEST_F(OfflineUnlockTest, AWinOnTheTrackBeforeEarnsTheLastTrack) {
    GameUI& ui = *GameUI::instance;
    Run("press:TracksButton,press:PreviousButton");
    EXPECT_EQ(UnlockCaption(ui.buyTrackBtn), "No ad to watch now\nWin a race on Rolling Hills: 0/1");
    // A lost race on the track before does not earn it; a won one does.
    Run("press:PreviousButton,press:RaceButton,until:Lose,press:MenuButton");
    EXPECT_EQ(Stored(keys::TrackUnlockedKey(2)), 0);
    // A race the driver wins (each race is its seed's).
    world().FindObjectOfType<Racing::Game>()->nextRaceSeed = 41;
    Run("press:StartButton,until:Win", true);
    EXPECT_EQ(Stored(keys::TrackWinsKey(1)), 1);
    EXPECT_EQ(Stored(keys::TrackUnlockedKey(2)), 1);
    Run("press:MenuButton,press:TracksButton,press:NextButton,press:RaceButton,until:Race");
}

}  // namespace
