// The whole way through the game, headless, as a player would take it: the garage, unlocks through
// rewarded ads, the track choice, races with their interstitials, pause, the win and lose panels, and the
// interstitial that the next start of the program asks for.
#include <algorithm>
#include <memory>
#include <string>

#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/ads/ad_service.h"
#include "engine/scene/world.h"
#include "platform/headless/scripted_ads.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/game_fixture.h"

namespace {

using platform::headless::AdScript;
using platform::headless::ScriptedAds;
using Racing::UI::GameUI;

class MenuFlowTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        std::string error;
        auto script = AdScript::Parse(
            "interstitial=loaded,closed,loaded,closed,loaded,closed,loaded,closed,loaded,closed,loaded;"
            "rewarded=loaded,reward,closed,loaded,reward,closed,loaded",
            &error);
        ASSERT_TRUE(script) << error;
        ads_ = std::make_unique<ScriptedAds>(*script);
        engine::ads::SetCurrentService(ads_.get());
        keepAdService_ = true;
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::ads::SetCurrentService(nullptr);
        ads_.reset();
    }
    void Frame() override {
        Frames(1);
        ads_->DeliverPending();  // the service answers between frames, as from another thread
    }
    // Runs `steps` to their end; returns what they saw.
    content::MenuRunSummary Run(const std::string& steps, bool autoplay = false) {
        const content::MenuRunSummary seen = GameTest::Run(steps, autoplay);
        std::string error;
        for (const std::string& screen : seen.screens)  // a script can wait for each one
            EXPECT_TRUE(screen == "Loading" || content::ParseMenuScript("until:" + screen, error)) << error;
        return seen;
    }
    GameUI& ui() { return *GameUI::instance; }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    std::unique_ptr<ScriptedAds> ads_;
};

// A script is read whole before it runs: a step it cannot do is refused at once, naming the step.
TEST(MenuScriptText, AStepThatCannotBeDoneIsRefusedAtOnce) {
    const std::pair<const char*, const char*> refused[] = {
        {"until:Nowhere", "bad script step 'until:Nowhere'"},
        {"press:StartButton,until:mainmenu:5", "bad script step 'until:mainmenu:5'"},
        {"until:", "bad script step 'until:'"},
        {"until:Race:soon", "bad script step 'until:Race:soon'"},
        {"key:Home", "bad script step 'key:Home'"},
        {"", "the script has no steps"},
    };
    for (const auto& [text, line] : refused) {
        std::string error;
        EXPECT_FALSE(content::ParseMenuScript(text, error)) << text;
        EXPECT_EQ(error.rfind(line, 0), 0u) << text << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(content::ParseMenuScript("until:Privacy:2,until:TrackChoice", error)) << error;
}

TEST_F(MenuFlowTest, APlayerUnlocksRacesAndComesBack) {
    // The garage: browse round the three cars, unlock the locked one with a rewarded ad, and select it.
    content::MenuRunSummary s =
        Run("press:GarageButton,press:NextButton,press:NextButton,press:UnlockCarButton,wait:0.2,"
            "press:SelectCarButton,press:NextButton,press:PreviousButton,press:PreviousButton,"
            "press:PreviousButton,press:NextButton,press:NextButton,press:BackButton");
    EXPECT_EQ(s.screens, (std::vector<std::string>{"MainMenu", "Garage", "MainMenu"}));
    EXPECT_EQ(s.unlockedCars, std::vector<int>{2});
    EXPECT_EQ(ui().selectedCarIndex, 2);
    EXPECT_TRUE(Has(s.adEvents, "!!! Show RewardedAd start"));
    EXPECT_TRUE(Has(s.adEvents, "!!! OnRewardShown"));

    // The track choice: the locked track shows only its unlock button until its reward.
    s = Run("press:TracksButton,press:PreviousButton");
    EXPECT_FALSE(ui().selectTrackBtn->activeSelf());
    s = Run("press:UnlockTrackButton,wait:0.2,press:RaceButton,until:Race,wait:0.2");
    EXPECT_EQ(s.unlockedTracks, std::vector<int>{2});
    EXPECT_TRUE(Has(s.adEvents, "!!! OnInterstitialOpening")) << "a race start shows an interstitial";
    Racing::Game* game = world().FindObjectOfType<Racing::Game>();
    ASSERT_TRUE(game);

    // Pause: the pause's interstitial closes, and the race stays frozen under the pause panel.
    s = Run("wait:2,press:PauseButton,until:Paused,wait:1");
    EXPECT_TRUE(Has(s.adEvents, "!!! OnInterstitialOpening"));
    const float pausedAt = game->gameTime;
    s = Run("wait:2");
    EXPECT_FLOAT_EQ(game->gameTime, pausedAt) << "an ad closing during a pause leaves the race paused";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);

    // Without the driver the car meets every obstacle: a loss, onto the leaderboard.
    s = Run("press:ResumeButton,until:Lose");
    ASSERT_EQ(s.races.size(), 1u);
    EXPECT_EQ(s.races[0].result, "lose");
    EXPECT_FLOAT_EQ(s.bestResult, s.races[0].raceTime);
    EXPECT_EQ(ui().leaderboardLose->bestResTest->text,
              "You best result: " + GameUI::TimeToStringMMSS(s.bestResult));

    // With the driver, races again until one is won.
    bool won = false;
    for (int attempt = 0; attempt < 6 && !won; ++attempt) {
        Run("press:AgainButton,until:Race,wait:1", true);
        for (int frame = 0; frame < 60 * 200 && std::string(ui().ScreenName()) == "Race"; ++frame)
            Frame();
        won = std::string(ui().ScreenName()) == "Win";
    }
    ASSERT_TRUE(won) << "the driver wins one of six races";
    EXPECT_EQ(ui().leaderboardWin->texts[0]->text.rfind("1. YOU: ", 0), 0u);
    EXPECT_EQ(engine::settings::Current().GetInt(Racing::UI::StoredProgress::kGameComplete), 1);

    // The program ends before the next main menu; its next start asks for an interstitial at once.
    StartProgram();
    Frames(2);
    EXPECT_STREQ(ui().ScreenName(), "MainMenu");
    EXPECT_EQ(engine::settings::Current().GetInt(Racing::UI::StoredProgress::kGameComplete), 0);
    EXPECT_TRUE(engine::log::Contains("!!! InterstitialAd not loaded"))
        << "the first main menu asks before the new run's ad has loaded, and nothing shows";
    EXPECT_EQ(ui().currentTrackIndex, 2) << "the menus browse from the last start";
    EXPECT_EQ(ui().currentCarIndex, 2);
}

}  // namespace
