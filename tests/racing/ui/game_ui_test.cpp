// The menus' controller on the game's own panels: the race display, the screens, the garage and the track
// choice, and what they keep in the settings store.
#include <algorithm>
#include <cmath>
#include <limits>

#include "content/menus.h"
#include "engine/app/application.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tree.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using Racing::AdMob::RewardType;
using Racing::UI::GameUI;
namespace keys = Racing::UI::StoredProgress;

// Minutes are cut and the remaining seconds are rounded on their own, with no carry between them.
// 59.6 is 0 minutes and 60 seconds, shown as 00:60, and 119.5 is 1 minute and 59.5 seconds, shown
// as 01:60. Minutes may grow to three digits, and negative times and NaN show 00:00.
TEST(TimeToStringMMSS, CutsTheMinutesAndRoundsTheSeconds) {
    const struct {
        float time;
        const char* shown;
    } cases[] = {
        {0, "00:00"},      {75, "01:15"},    {59.6f, "00:60"},
        {600, "10:00"},    {59.4f, "00:59"}, {0.5f, "00:01"},
        {119.5f, "01:60"}, {6000, "100:00"}, {59999, "999:59"},
        {-0.2f, "00:00"},  {-75, "00:00"},   {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameUI::TimeToStringMMSS(c.time), c.shown) << c.time;
}

// Builds the real menus in a fresh world with three cars and three tracks, of which only the last
// of each is locked. Tests call the controller's methods as the buttons would and read the result
// from the panels, the labels and the settings store.
class GameUITest : public testing_support::WorldTest {
  protected:
    // The quit request and the OnGoMainMenu event are static and outlive a test, so they are put
    // in order here and again in TearDown. The counter joins before the menus are built.
    void SetUp() override {
        WorldTest::SetUp();
        engine::Application::ClearQuitRequest();
        GameUI::OnGoMainMenu.Join<&GameUITest::CountMainMenu>();
        BuildUi();
    }
    // The menus in the current world, through their first frame.
    void BuildUi() {
        content::MenuSetup setup;
        place_ = &world().CreateObject("CarPlace");
        // A place away from the origin, so a car left at its default position cannot pass for one
        // that was put here.
        place_->transform().SetPosition({5, -20, 7});
        setup.carPlace = place_->ref();
        for (int i = 0; i < 3; ++i) {
            // The flag is true only for index 2, the car that the tests find locked; the tracks
            // below follow the same pattern.
            setup.cars.push_back({"Car" + std::to_string(i), i == 2, world().CreateObject("CarModel").ref()});
            setup.tracks.push_back(
                {"Track" + std::to_string(i), i == 2, world().CreateObject("TrackModel").ref()});
        }
        setup.carPreviewerRoot = world().CreateObject("Preview").ref();
        // Must be taken anew whenever the world is replaced, since the previous pointer refers to
        // menus of the old world.
        ui_ = &content::BuildMenus(world(), setup);
        Frames(1);
    }
    void TearDown() override {
        // The event outlives the fixture, so the counter has to leave it, or it would still be
        // joined when the next test joins it again.
        GameUI::OnGoMainMenu.Leave<&GameUITest::CountMainMenu>();
        engine::Application::ClearQuitRequest();
        WorldTest::TearDown();
    }
    // Static because Join takes the function as a template argument. The counters therefore keep
    // their value from one test to the next, and a test that reads one sets it to 0 first.
    static void CountMainMenu() { ++mainMenus; }
    static inline int mainMenus = 0;
    static void CountNitro() { ++nitros; }
    static inline int nitros = 0;

    GameUI& ui() { return *ui_; }
    // Reads the object's own flag and not that of its parents. An empty handle counts as hidden.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
    // Which of the garage's two buttons show: "select", "unlock" or "".
    std::string CarButtons() const {
        // If both buttons showed at once this would give "selectunlock", which no test expects, so
        // that mistake cannot go unseen.
        return std::string(Shown(ui_->selectCarBtn) ? "select" : "") +
               (Shown(ui_->buyCarBtn) ? "unlock" : "");
    }
    std::string TrackButtons() const {
        return std::string(Shown(ui_->selectTrackBtn) ? "select" : "") +
               (Shown(ui_->buyTrackBtn) ? "unlock" : "");
    }

    engine::GameObject* place_ = nullptr;
    GameUI* ui_ = nullptr;
};

TEST_F(GameUITest, TheProgramOpensOnTheMainMenuWhichStopsAnyRace) {
    // Building the menus may already have raised the event, so counting starts here.
    mainMenus = 0;
    Frames(1);
    EXPECT_STREQ(ui().ScreenName(), "MainMenu");
    EXPECT_TRUE(Shown(ui().carPreviewerRoot));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Info, "screen: MainMenu"));
    ui().OnMainMenu();
    EXPECT_EQ(mainMenus, 1) << "every main menu raises OnGoMainMenu";
    // Ten frames at 60 a second are about 0.17 s, past the 0.1 s that the fade needs.
    Frames(10);
    EXPECT_FLOAT_EQ(ui().fader->color.a, 1) << "the fader is opaque 0.1 s after the main menu";
}

// The shown screen is read several times a frame; each read must see every change made since the last one,
// whoever made it: a panel's flag, a destroyed panel or a panel handle set to another object.
TEST_F(GameUITest, TheShownScreenFollowsEveryPanelChangeBetweenReads) {
    ASSERT_STREQ(ui().ScreenName(), "MainMenu");
    // The main menu's panel stays active beneath. The checks here fix which panel wins when
    // several are active: settings before garage, and garage before main menu.
    ui().panelGarage->SetActive(true);
    EXPECT_STREQ(ui().ScreenName(), "Garage") << "a flag set directly, read in the same frame";
    ui().panelSettings->SetActive(true);
    EXPECT_STREQ(ui().ScreenName(), "Settings");
    ui().panelSettings->SetActive(false);
    EXPECT_STREQ(ui().ScreenName(), "Garage");

    engine::GameObject& shownPolicy = world().CreateObject("OtherPolicy");
    // Kept so that the real panel can be put back after the handle has pointed elsewhere.
    const engine::Ref<engine::GameObject> policy = ui().panelPolicy;
    ui().panelPolicy = shownPolicy.ref();
    EXPECT_STREQ(ui().ScreenName(), "Privacy") << "a handle set to an active object";
    ui().panelPolicy = policy;
    EXPECT_STREQ(ui().ScreenName(), "Garage") << "and back";

    world().Destroy(ui().panelGarage);
    // The frame lets the destruction take effect. The main menu beneath is then the shown screen,
    // and once that is gone too there is none.
    Frames(1);
    EXPECT_STREQ(ui().ScreenName(), "MainMenu") << "a destroyed panel shows nothing";
    world().Destroy(ui().panelMainMenu);
    Frames(1);
    EXPECT_STREQ(ui().ScreenName(), "None");
}

TEST_F(GameUITest, TheRaceDisplayShowsLivesPointsTimeAndOneNitroIndicator) {
    ui().UpdateGameInfo(3, 0);
    EXPECT_EQ(ui().lifesText->text, "Lifes: 3");
    EXPECT_EQ(ui().scoresText->text, "0");
    ui().SetGameTime(75);
    EXPECT_EQ(ui().timerText->text, "01:15");
    ASSERT_EQ(ui().nitroObjects.size(), 5u);
    // The indicator whose index equals the count is the only one shown. For 2 that is the third of
    // five, while -1, 5 and 99 match no index and show none.
    for (int count : {-1, 0, 2, 4, 5, 99}) {
        ui().UpdateNitro(count);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Shown(ui().nitroObjects[static_cast<size_t>(i)]), i == count) << count << " " << i;
    }
}

// The steps include neighbours that differ in only one counter, such as 59.4 and 59.2, which both
// show 00:59 while the lives drop from 3 to 2. A counter that was skipped because another had not
// changed would show up here.
TEST_F(GameUITest, TheCountersFollowEveryChangeThoughTheyAreFormattedOnlyOnChange) {
    // A frame after frame sequence, as the race controller calls it; each text must be the one for its time.
    struct Step {
        float time;
        int lifes, scores;
        const char* timer;
    } steps[] = {{60, 3, 0, "01:00"},    {59.7f, 3, 0, "00:60"}, {59.4f, 3, 1, "00:59"},
                 {59.2f, 2, 1, "00:59"}, {0.4f, 2, 1, "00:00"},  {-1, 2, 1, "00:00"},
                 {75, 4, 12, "01:15"},   {75, 4, 12, "01:15"}};
    for (const Step& s : steps) {
        ui().UpdateGameInfo(s.lifes, s.scores);
        ui().SetGameTime(s.time);
        EXPECT_EQ(ui().timerText->text, s.timer) << s.time;
        EXPECT_EQ(ui().lifesText->text, "Lifes: " + std::to_string(s.lifes)) << s.time;
        EXPECT_EQ(ui().scoresText->text, std::to_string(s.scores)) << s.time;
    }
    // A label changed behind the display's back shows the counters again at the next call.
    ui().timerText->text = "x";
    ui().lifesText->text = "y";
    ui().UpdateGameInfo(4, 12);
    // 75.2 gives the same 01:15 as the last step, so a display that compared only its own last
    // value would leave the x standing. It has to notice that the label itself was changed.
    ui().SetGameTime(75.2f);
    EXPECT_EQ(ui().timerText->text, "01:15");
    EXPECT_EQ(ui().lifesText->text, "Lifes: 4");
}

// Tries both ways of firing at every charge from 0 to full. Below full charge neither may raise
// the event; at full charge each raises it once, which makes 2. The count is never reset in the
// loop, so an early shot would also spoil the later steps.
TEST_F(GameUITest, TheNitroFiresOnlyAtFullChargeAndItsButtonSaysWhenItIsReady) {
    nitros = 0;
    GameUI::OnNitro.Join<&GameUITest::CountNitro>();
    ui().OnStart();
    ASSERT_TRUE(ui().nitroButton);
    engine::ui::Button& button = *ui().nitroButton;
    for (int charge = 0; charge <= GameUI::kFullNitroCharge; ++charge) {
        SCOPED_TRACE(charge);
        ui().UpdateNitro(charge);
        const bool full = charge == GameUI::kFullNitroCharge;
        EXPECT_EQ(button.interactable, full) << "dim below full charge";
        button.OnPointerClick();  // the button
        ui().OnNitroStart();      // Space
        EXPECT_EQ(nitros, full ? 2 : 0);
    }
    // Ready, it pulses; with less motion it holds one bright colour.
    std::vector<float> greens;
    // Eight samples, 4 frames apart, cover 32 frames, about half a second, enough to see the green
    // channel swing by more than 0.15.
    for (int i = 0; i < 8; ++i) {
        Frames(4);
        greens.push_back(button.color.g);
    }
    EXPECT_GT(
        *std::max_element(greens.begin(), greens.end()) - *std::min_element(greens.begin(), greens.end()),
        0.15f);
    // The setting is changed while the button is already pulsing and must be obeyed from the next
    // frame on, without a new start.
    store_->SetInt(keys::kReducedMotion, 1);
    Frames(1);
    const engine::Rgba steady = button.color;
    Frames(7);
    EXPECT_EQ(button.color, steady);
    // Only this test joins OnNitro, so it leaves the event itself and TearDown does not.
    GameUI::OnNitro.Leave<&GameUITest::CountNitro>();
}

// The fades start at frames 0 and 15. By frame 31 the first has ended and hidden the glass,
// although the second is still partly opaque. After another 30 frames the second has ended as
// well, and the glass must still be hidden.
TEST_F(GameUITest, TheFirstFadeToEndHidesTheBrokenGlassWhileASecondStillRuns) {
    ui().ShowBroken();
    EXPECT_TRUE(Shown(&ui().brokenGlass->gameObject()));
    EXPECT_FLOAT_EQ(ui().brokenGlass->color.a, 1);
    Frames(15);  // 0.25 s
    ui().ShowBroken();
    Frames(16);  // the first fade has ended
    EXPECT_FALSE(Shown(&ui().brokenGlass->gameObject()));
    EXPECT_GT(ui().brokenGlass->color.a, 0) << "the second fade still runs";
    Frames(30);
    EXPECT_FALSE(Shown(&ui().brokenGlass->gameObject()));
}

TEST_F(GameUITest, BrowsingWrapsRoundTheCarsAndTracks) {
    ui().OnGarage();
    // Starting from 0, left goes 2, 1 and right goes 2, 0, 1, so the wrap is crossed once in each
    // direction. The same steps drive cars and tracks, whose indices must move alike.
    const struct {
        bool right;
        int expected;
    } steps[] = {{false, 2}, {false, 1}, {true, 2}, {true, 0}, {true, 1}};
    for (const auto& s : steps) {
        ui().OnNextCar(s.right);
        EXPECT_EQ(ui().currentCarIndex, s.expected);
        ui().OnNextTrack(s.right);
        EXPECT_EQ(ui().currentTrackIndex, s.expected);
    }
    EXPECT_EQ(ui().trackCaption->text, "Track1");
    EXPECT_TRUE(Shown(ui().trackInfos[1].model));
    EXPECT_FALSE(Shown(ui().trackInfos[0].model));
    EXPECT_EQ(ui().selectedCarIndex, 0) << "browsing never changes the car raced with";
}

TEST_F(GameUITest, OneCarStaysPutBothWays) {
    // With a single entry both neighbours of index 0 are index 0 itself.
    ui().carInfos.resize(1);
    ui().OnNextCar(true);
    EXPECT_EQ(ui().currentCarIndex, 0);
    ui().OnNextCar(false);
    EXPECT_EQ(ui().currentCarIndex, 0);
}

TEST_F(GameUITest, TheShownCarStandsOnItsPlaceAndTheOthersHighAbove) {
    ui().OnGarage();
    ui().OnNextCar(true);
    const engine::Vec3 at = place_->transform().position();
    for (int i = 0; i < 3; ++i) {
        const engine::Vec3 p = ui().carInfos[static_cast<size_t>(i)].model->transform().position();
        // Cars that are not shown are not switched off but parked 1000 above the place, out of
        // view. The browsed car takes the exact position of the place.
        EXPECT_EQ(p, i == 1 ? at : at + engine::Vec3(0, 1000, 0)) << i;
    }
    EXPECT_EQ(ui().carCaption->text, "Car1");
}

TEST_F(GameUITest, ALockedCarShowsOnlyUnlockUntilItsRewardThenOnlySelect) {
    ui().OnGarage();
    EXPECT_EQ(CarButtons(), "") << "the selected car shows neither button";
    ui().OnNextCar(true);
    EXPECT_EQ(CarButtons(), "select");
    ui().OnNextCar(true);
    EXPECT_EQ(CarButtons(), "unlock");
    // The reward refreshes the buttons at once, with no further browsing, and stores the unlock
    // under a key that ends in the car's index.
    ui().OnShowRewardComplete(RewardType::Car, 2);
    EXPECT_EQ(CarButtons(), "select");
    EXPECT_EQ(store_->GetInt("IsCarBoth2"), 1);
    EXPECT_EQ(ui().selectedCarIndex, 0) << "an unlock does not select";
    // Selecting is a separate step. The car then becomes the one to race with, and both buttons
    // disappear.
    ui().OnSelectCar();
    EXPECT_EQ(ui().selectedCarIndex, 2);
    EXPECT_EQ(CarButtons(), "");
}

TEST_F(GameUITest, TrackAndCarUnlocksAreIndependentAndOtherRewardsStoreNothing) {
    ui().OnSelectTrack();
    EXPECT_FALSE(Shown(ui().carPreviewerRoot));
    // One step left from track 0 wraps to track 2, the locked one.
    ui().OnNextTrack(false);
    EXPECT_EQ(TrackButtons(), "unlock");
    ui().OnShowRewardComplete(RewardType::Car, 2);
    EXPECT_EQ(TrackButtons(), "unlock") << "IsCarBoth2 is not IsMapBoth2";
    // A reward of another kind, with the same index 2, must not unlock the track.
    ui().OnShowRewardComplete(static_cast<RewardType>(5), 2);
    EXPECT_FALSE(store_->HasKey("IsMapBoth2"));
    ui().OnShowRewardComplete(RewardType::Map, 2);
    EXPECT_EQ(TrackButtons(), "select");
    EXPECT_EQ(store_->GetInt("IsMapBoth2"), 1);
}

// Browsing alone stores nothing that this test relies on; the start writes the two indices. They
// are read back after the world and its menus have been replaced, while the settings store lives
// on.
TEST_F(GameUITest, AStartStoresTheChoiceAndTheNextProgramStartBrowsesFromIt) {
    ui().OnGarage();
    ui().OnNextCar(true);
    ui().OnSelectCar();
    ui().OnSelectTrack();
    ui().OnNextTrack(true);
    ui().OnStart();
    EXPECT_EQ(store_->GetInt(keys::kCurrentCarIndex), 1);
    EXPECT_EQ(store_->GetInt(keys::kCurrentLevelIndex), 1);
    EXPECT_STREQ(ui().ScreenName(), "Race");
    EXPECT_FALSE(Shown(ui().carPreviewerRoot));

    // A new start of the program: the menus browse from the last start, the race car is car 0 again.
    store_->SetInt(keys::kGameComplete, 1);
    // The old world is destroyed before the new one is made, as at a real program start. From here
    // until BuildUi returns, ui_ and place_ point at destroyed objects and must not be used.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    BuildUi();
    EXPECT_EQ(ui().currentCarIndex, 1);
    EXPECT_EQ(ui().currentTrackIndex, 1);
    EXPECT_EQ(ui().selectedCarIndex, 0);
    EXPECT_EQ(store_->GetInt(keys::kGameComplete), 0) << "the first main menu after a race clears the flag";
}

TEST_F(GameUITest, StoredIndicesOutsideTheListsFallBackToTheFirstWithAWarning) {
    // One index past the end of the three cars and one below zero for the tracks, so both sides of
    // the range are covered.
    store_->SetInt(keys::kCurrentCarIndex, 7);
    store_->SetInt(keys::kCurrentLevelIndex, -2);
    ui().OnMainMenu();
    EXPECT_EQ(ui().currentCarIndex, 0);
    EXPECT_EQ(ui().currentTrackIndex, 0);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "CurrentCarIndex 7"));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "CurrentLevelIndex -2"));
    ui().OnGarage();  // nothing breaks on an empty list either
    // With no cars at all, wrapping by the size of the list would divide by zero, so both browsing
    // and opening the main menu have to cope with an empty list.
    ui().carInfos.clear();
    ui().OnNextCar(true);
    ui().OnMainMenu();
    EXPECT_EQ(ui().currentCarIndex, 0);
}

// The time scale must be 0 exactly while the pause panel is open, whether the player paused or the
// window lost the focus. HeldTimeScale is read next to the engine's own value because it is
// derived from the panel.
TEST_F(GameUITest, PauseFreezesTheRaceAndTheHeldTimeScaleFollowsThePausePanel) {
    ui().OnStart();
    EXPECT_FLOAT_EQ(ui().HeldTimeScale(), 1);
    ui().OnPause(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_STREQ(ui().ScreenName(), "Paused");
    EXPECT_FLOAT_EQ(ui().HeldTimeScale(), 0);
    ui().OnPause(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_STREQ(ui().ScreenName(), "Race");

    // Raised with false, as when the window loses the focus, first during a race and then in the
    // main menu, where it must change nothing.
    engine::Application::focusChanged.Raise(false);
    EXPECT_STREQ(ui().ScreenName(), "Paused") << "a window that loses the focus pauses the race";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    ui().OnMainMenu();
    engine::Application::focusChanged.Raise(false);
    EXPECT_STREQ(ui().ScreenName(), "MainMenu") << "the menus do not pause";
}

TEST_F(GameUITest, ResumeCountsThreeTwoOneOverTheFrozenRaceThenResumes) {
    ui().OnStart();
    ui().OnPause(true);
    ui().OnResume();
    const engine::ui::Label& count = *ui().countInText;
    std::string heard;
    // Three numbers of 60 frames each make 180. The loop stops 2 frames early, so the race must
    // still be frozen in every pass.
    for (int frame = 0; frame < 3 * 60 - 2; ++frame) {
        ASSERT_STREQ(ui().ScreenName(), "Paused") << frame;
        ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the race stays frozen while it counts";
        // Adds a digit only when it differs from the last one heard, so 178 frames shrink to the
        // sequence of numbers shown.
        if (heard.empty() || heard.back() != count.text[0]) heard += count.text;
        // If this press restarted the count, it would end near frame 210, and the check for the
        // race at frame 181 would fail.
        if (frame == 30) ui().OnResume();  // a second press changes nothing
        Frames(1);
    }
    EXPECT_EQ(heard, "321");
    for (const auto& control : ui().pauseControls)
        EXPECT_FALSE(Shown(control)) << "the pause panel's buttons wait";
    Frames(3);
    EXPECT_STREQ(ui().ScreenName(), "Race");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(Shown(&count.gameObject()));

    ui().OnPause(true);
    ui().OnResume();
    Frames(30);
    // The count is broken off in its first number. It must not run on in the menus, and the
    // buttons it had hidden must be back at the next pause.
    ui().OnMainMenu();  // leaving while it counts
    Frames(1);
    ui().OnStart();
    ui().OnPause(true);
    for (const auto& control : ui().pauseControls)
        EXPECT_TRUE(Shown(control)) << "the next pause shows its buttons again";
    EXPECT_FALSE(ui().countingIn());
}

TEST_F(GameUITest, ResultsShowOverTheRaceDisplayAndExitClearsTheRaceFlag) {
    ui().OnStart();
    ui().ShowWin(80);
    EXPECT_STREQ(ui().ScreenName(), "Win");
    EXPECT_TRUE(Shown(ui().panelGame));
    EXPECT_EQ(ui().leaderboardWin->texts[0]->text, "1. YOU: 01:20");
    // Starting again closes the win panel, so the lose panel is tested from a running race and not
    // on top of another result.
    ui().OnStart();
    ui().ShowLose(30);
    EXPECT_STREQ(ui().ScreenName(), "Lose");
    // Set by hand, as if a race had just finished, so that the exit has something to clear.
    store_->SetInt(keys::kGameComplete, 1);
    ui().OnExit();
    EXPECT_EQ(store_->GetInt(keys::kGameComplete), 0);
    EXPECT_TRUE(engine::Application::QuitRequested());
}

// The results are read from a Game object in the same world, whose impacts are made here before
// the first result. The rows depend on their order, because each is compared with the best time
// stored by the rows before it: 96 is the first best, 40 does not beat it and 120 does.
TEST_F(GameUITest, AResultSaysWhyTheRaceEndedCountsUpItsScoreAndMarksANewBest) {
    auto& game = world().CreateObject("Game").AddComponent<Racing::Game>();
    for (int i = 0; i < 3; ++i)
        game.OnImpact(Racing::ImpactType::Bonus, nullptr);
    game.OnImpact(Racing::ImpactType::Heart, nullptr);
    const struct {
        bool win;
        int lifes;
        float time;
        const char* reason;
        bool newBest;
    } cases[] = {
        {true, 2, 96, "Finish reached: the music played out", true},
        {false, 0, 40, "Out of lives", false},
        {false, 2, 120, "Time's up", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ui().OnStart();
        // Set right before the result, since a lost race gives its reason by the lives left: none
        // means out of lives, 2 means that time ran out.
        game.lifes = c.lifes;
        c.win ? ui().ShowWin(c.time) : ui().ShowLose(c.time);
        const Racing::UI::ResultDetails& details = c.win ? *ui().detailsWin : *ui().detailsLose;
        EXPECT_EQ(details.reason->text, c.reason);
        EXPECT_EQ(Shown(details.newBest), c.newBest);
        EXPECT_EQ(details.summary->text, "Score 0    Coins 0    Hearts 0    Speed 0") << "counting from 0";
        // One second is enough for the summary to count from zero up to its final values.
        Frames(60);
        EXPECT_EQ(details.summary->text, "Score 3    Coins 3    Hearts 1    Speed 0");
    }
    // With less motion there is no counting, so the final values must be there before any frame
    // has run. The 10 seconds are no new best, and the line keeps the 120 of the last row, shown
    // as 02:00.
    store_->SetInt(keys::kReducedMotion, 1);
    ui().OnStart();
    ui().ShowLose(10);
    EXPECT_EQ(ui().detailsLose->summary->text, "Score 3    Coins 3    Hearts 1    Speed 0") << "at once";
    EXPECT_EQ(ui().leaderboardLose->bestResTest->text, "You best result: 02:00") << "the best line as it was";
}

// Every screen fits every window from a tall phone to a wide desktop: each shown control lies inside the
// screen, and no two buttons that a player can reach overlap.
TEST_F(GameUITest, EveryScreenFitsPortraitLandscapeAndWideWindows) {
    // The rows run in order on the same menus, and some build on the one before: Paused needs the
    // race that the Race row has started. The Lose row starts a new race itself, to leave the win
    // panel.
    const struct {
        const char* screen;
        void (*open)(GameUI&);
    } screens[] = {
        {"MainMenu", [](GameUI& g) { g.OnMainMenu(); }},
        {"Garage", [](GameUI& g) { g.OnGarage(); }},
        {"TrackChoice", [](GameUI& g) { g.OnSelectTrack(); }},
        {"Race", [](GameUI& g) { g.OnStart(); }},
        {"Paused", [](GameUI& g) { g.OnPause(true); }},
        {"Win", [](GameUI& g) { g.ShowWin(95); }},
        {"Lose",
         [](GameUI& g) {
             g.OnStart();
             g.ShowLose(40);
         }},
        {"Privacy", [](GameUI& g) { g.OnPrivacy(true); }},
    };
    const struct { int width, height; } shapes[] = {{405, 877}, {1280, 720}, {1680, 720}, {720, 1280}};
    for (const auto& s : screens) {
        s.open(ui());
        ASSERT_STREQ(ui().ScreenName(), s.screen);
        for (const auto& shape : shapes) {
            // Inside this loop the name Shown means this struct and hides the fixture's function
            // of the same name.
            struct Shown {
                const engine::ui::Control* control;
                engine::ui::Rect rect;
            };
            // Kept in the order in which the controls are visited; the test for covered buttons
            // below takes a later entry as drawn over an earlier one.
            std::vector<Shown> shown;
            const auto w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
            engine::ui::ForEachShownControl(
                world(), shape.width, shape.height,
                [&](const engine::ui::Control& c, const engine::ui::Rect& r, float) {
                    // Half a unit of slack on each side allows for rounding in the layout.
                    EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
                        << s.screen << " at " << shape.width << "x" << shape.height << ": "
                        << c.gameObject().name() << " runs off the screen";
                    shown.push_back({&c, r});
                });
            // The buttons a player can reach: nothing that meets the pointer is drawn over their middle.
            std::vector<const Shown*> reachable;
            for (size_t i = 0; i < shown.size(); ++i) {
                if (!dynamic_cast<const engine::ui::Button*>(shown[i].control)) continue;
                bool covered = false;
                // A later control covers the button if it takes the pointer, is not part of the
                // button itself, as its label is, and lies over the button's centre. The backdrop
                // of an open panel thus rules out the buttons of the screen beneath, which may
                // overlap those of the panel.
                for (size_t j = i + 1; j < shown.size() && !covered; ++j)
                    covered = shown[j].control->raycastTarget &&
                              !shown[j].control->transform().IsChildOf(&shown[i].control->transform()) &&
                              shown[j].rect.Contains(shown[i].rect.centre());
                if (!covered) reachable.push_back(&shown[i]);
            }
            for (size_t i = 0; i < reachable.size(); ++i)
                for (size_t j = i + 1; j < reachable.size(); ++j) {
                    const engine::ui::Rect &a = reachable[i]->rect, &b = reachable[j]->rect;
                    // The comparisons are strict, so two buttons that only share an edge do not
                    // overlap: a ending at 100 and b starting at 100 pass.
                    EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax())
                        << s.screen << " at " << shape.width << "x" << shape.height << ": "
                        << reachable[i]->control->gameObject().name() << " overlaps "
                        << reachable[j]->control->gameObject().name();
                }
        }
    }
}

}  // namespace
