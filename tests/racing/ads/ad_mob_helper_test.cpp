// The ads helper against a scripted ad service: what the menus' requests do, how earned rewards and closed
// interstitials reach the game, the time scale, and the service's misbehaviour.
#include "racing/ads/ad_mob_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/application.h"
#include "engine/settings/settings_store.h"
#include "platform/headless/scripted_ads.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using platform::headless::AdScript;
using platform::headless::ScriptedAds;
using Racing::AdMob::AdMobHelper;
using Racing::AdMob::RewardType;
using Racing::UI::GameUI;
namespace keys = Racing::UI::StoredProgress;

// The query is installed as the address of a plain function, which carries no fixture with it, so
// the state it reports lives at namespace scope. SetUp puts it back to true, and a case that wants
// no network changes it before calling Start.
bool online = true;
bool NetworkQuery() {
    return online;
}

// Start has to run before anything that touches ads_, ui_ or helper_: all three are null until
// then, and ads_ stays null for the whole case when ads are off.
class AdMobHelperTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        online = true;
        engine::Application::SetNetworkQuery(&NetworkQuery);
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The current service is cleared before ads_ is reset, so the engine is not left holding a
        // pointer to a destroyed service. ui_ and helper_ point at components of the world, so
        // they are only nulled here, not deleted.
        engine::ads::SetCurrentService(nullptr);
        ads_.reset();  // after the world, whose ads it made
        ui_ = nullptr;
        helper_ = nullptr;
        engine::Application::SetNetworkQuery(nullptr);
    }
    // Each case of a table runs in a fresh world with a fresh service.
    void NextCase() {
        // gtest calls SetUp before a test and TearDown after it. Calling the pair in reverse keeps
        // those calls balanced: the one after the last case leaves a spare fresh world for gtest's
        // own TearDown. The table tests compare whole logs and stored values, so they depend on
        // each case starting empty.
        TearDown();
        SetUp();
    }

    // A GameUI with three cars and three tracks (car 1 and track 2 are unlocked by an ad), a pause panel,
    // and the helper with `script` as its service (none: ads are off). Runs the first frame.
    void Start(const char* script, ScriptedAds::Delivery delivery = ScriptedAds::Delivery::Manual) {
        if (script) {
            std::string error;
            std::optional<AdScript> parsed = AdScript::Parse(script, &error);
            // ASSERT_TRUE returns from the function it stands in and so needs a void one, which is
            // why Start hands over its objects through members. The parser's own text is printed
            // when a script does not parse.
            ASSERT_TRUE(parsed) << error;
            ads_ = std::make_unique<ScriptedAds>(std::move(*parsed), delivery);
            // The service is installed before the helper is created below, so it is already there
            // in the helper's first frame. Without a script the null set by the last TearDown
            // stays in place.
            engine::ads::SetCurrentService(ads_.get());
        }
        engine::GameObject& pause = world().CreateObject("PanelPause");
        pause.SetActive(false);
        ui_ = &world().CreateObject("UI").AddComponent<GameUI>();
        ui_->panelPause = pause.ref();
        // The last field is true for entries 1 and 2 of both lists. That lets a test ask for one
        // ad-unlocked entry and then browse to another, where a reward given to the wrong index
        // would show up in storage.
        ui_->carInfos = {{"Roadster", {}, 0, false}, {"Coupe", {}, 0, true}, {"Buggy", {}, 0, true}};
        ui_->trackInfos = {
            {"Coast Road", {}, 0, false}, {"Rolling Hills", {}, 0, true}, {"Canyon Run", {}, 0, true}};
        helper_ = &world().CreateObject("AdMobHelper").AddComponent<AdMobHelper>();
        Frames(1);
    }
    // Raises what the service has due, then runs `frames` frames.
    void Deliver(int frames = 1) {
        // Raising and handling are separate steps: the helper acts on an event in a later frame,
        // so this call alone changes nothing in the game. It needs a service, so it is not for the
        // cases without a script.
        ads_->DeliverPending();
        Frames(frames);
    }
    // The helper's own lines ("!!! ..."), in order.
    static std::vector<std::string> AdLines() {
        std::vector<std::string> out;
        for (const engine::LogLine& l : engine::log::Lines())
            if (l.text.rfind("!!! ", 0) == 0) out.push_back(l.text);
        return out;
    }
    // The whole line has to match. A failed load is logged with the service's text after a colon,
    // so counting it needs that text too.
    static int Count(const std::string& line) {
        int n = 0;
        for (const std::string& l : AdLines())
            n += l == line;
        return n;
    }
    static bool Logged(std::string_view fragment) { return engine::log::Contains(fragment); }
    // The default of 0 makes a key that was never written read the same as a locked car or track.
    static int Stored(const std::string& key) { return engine::settings::Current().GetInt(key, 0); }
    void BuyCar(int car) {
        // OnBuyCar takes no argument and works on the selected car, so the index must be set
        // first. It stays changed afterwards, as if the player had browsed there.
        ui_->currentCarIndex = car;
        ui_->OnBuyCar();
    }

    std::unique_ptr<ScriptedAds> ads_;
    GameUI* ui_ = nullptr;
    AdMobHelper* helper_ = nullptr;
};

// Every menu action that could ask for an ad is tried, and the helper must neither initialize nor
// make an ad object. In the first case a willing service is present, so only the missing network
// can be what holds it back.
TEST_F(AdMobHelperTest, StaysOffAndSilentWithoutNetworkOrService) {
    struct Case {
        const char* name;
        bool network;
        const char* script;  // none: ads are switched off
    };
    for (const Case& c :
         {Case{"no network", false, "interstitial=loaded,closed;rewarded=loaded,reward,closed"},
          Case{"ads off", true, nullptr}}) {
        SCOPED_TRACE(c.name);
        online = c.network;
        Start(c.script);
        if (ads_) ads_->DeliverPending();
        BuyCar(1);
        ui_->OnBuyMap();
        ui_->OnStart();
        ui_->OnPause(true);
        ui_->OnPause(false);
        Frames(3);
        EXPECT_FALSE(helper_->isInited);
        EXPECT_TRUE(AdLines().empty());
        // AdLines sees only lines that begin with the \"!!! \" mark. This second look goes by tag,
        // so a warning of another form would fail the test too.
        for (const engine::LogLine& l : engine::log::Lines())
            EXPECT_NE(l.tag, "Ads") << l.text;
        if (ads_) {
            EXPECT_EQ(ads_->rewardedCalls().made + ads_->interstitialCalls().made, 0);
        }
        EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 0);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        NextCase();
    }
}

TEST_F(AdMobHelperTest, UnlockWhileNotLoadedOnlyLogsAndLoadsAgain) {
    Start("rewarded=");  // a service that never answers
    BuyCar(1);
    Deliver(2);
    EXPECT_EQ(AdLines(), (std::vector<std::string>{"!!! Try show RewardedAd", "!!! RewardedAd not loaded"}));
    // One load comes from the start and the second from the unlock request that found nothing
    // loaded. Neither is answered, so the request ends in a log line and no show.
    EXPECT_EQ(ads_->rewardedCalls().loads, 2);
    EXPECT_EQ(ads_->rewardedCalls().shows, 0);
    EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 0);
}

TEST_F(AdMobHelperTest, RewardedShowOutcomes) {
    struct Case {
        const char* name;
        const char* script;
        bool map;                 // the track choice's unlock button, else the garage's
        std::string unlockedKey;  // empty: nothing is unlocked
        int rewardedMade;         // a close brings a new ad
        std::vector<std::string> lines;
    };
    // OnRewardLoaded stands here once although two loads are made. The scripts hold a single
    // \"loaded\" step, taken by the first ad, so the replacement's load stays unanswered and adds
    // no line.
    const std::vector<std::string> watched = {"!!! OnRewardLoaded", "!!! Try show RewardedAd",
                                              "!!! Show RewardedAd start", "!!! OnRewardOpening",
                                              "!!! OnRewardShown"};
    const Case cases[] = {
        {"car watched to the end", "rewarded=loaded,reward,closed", false, keys::CarUnlockedKey(1), 2,
         watched},
        {"track watched to the end", "rewarded=loaded,reward,closed", true, keys::TrackUnlockedKey(2), 2,
         watched},
        {"closed before the reward",
         "rewarded=loaded,closed",
         false,
         "",
         2,
         {"!!! OnRewardLoaded", "!!! Try show RewardedAd", "!!! Show RewardedAd start",
          "!!! OnRewardOpening"}},
        {"failed to show",
         "rewarded=loaded,showfailed",
         false,
         "",
         1,
         {"!!! OnRewardLoaded", "!!! Try show RewardedAd", "!!! Show RewardedAd start",
          "!!! OnRewardFailedShow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.script);
        Deliver();
        if (c.map) {
            ui_->currentTrackIndex = 2;
            ui_->OnBuyMap();
            // The unlock must go to the track chosen when the ad was asked for. With the index
            // moved from 2 to 1 before the reward arrives, a helper that read the selection late
            // would write track 1's key.
            ui_->currentTrackIndex = 1;  // the player browses on while the ad plays
        } else {
            BuyCar(1);
            ui_->currentCarIndex = 2;
        }
        ads_->DeliverPending();
        EXPECT_FALSE(helper_->isRewardShown) << "handlers run in a frame, not when the service raises";
        Frames(1);
        EXPECT_EQ(AdLines(), c.lines);
        // All four keys are read in each case, so an unlock of the browsed-to entry, or of a car
        // in place of a track, fails as surely as a missing one.
        for (const std::string& key : {keys::CarUnlockedKey(1), keys::CarUnlockedKey(2),
                                       keys::TrackUnlockedKey(1), keys::TrackUnlockedKey(2)})
            EXPECT_EQ(Stored(key), key == c.unlockedKey ? 1 : 0) << key;
        EXPECT_EQ(ads_->rewardedCalls().made, c.rewardedMade);
        // One load for each ad made, and one more for an ad that failed to show: a shown ad is not loaded
        // again, since its close makes the next one (the answer to that load would be dropped).
        EXPECT_EQ(ads_->rewardedCalls().loads, 2);
        EXPECT_FALSE(Logged("dropped")) << "no answer goes unheard";
        NextCase();
    }
}

// Two ads are out at once here: the interstitial has frozen the time and a rewarded ad is shown
// over it. The reward is stored in the first frame after delivery, while the time scale is still
// 0, and the scale returns to 1 in the second.
TEST_F(AdMobHelperTest, RewardPassesOnFirstAndTimeComesBackOneFrameLater) {
    Start("interstitial=loaded,closed;rewarded=loaded,reward,closed");
    Deliver();
    ui_->OnStart();  // shows the interstitial
    EXPECT_EQ(engine::Time::timeScale(), 0);
    BuyCar(1);
    ads_->DeliverPending();  // the reward and the interstitial's close come together
    Frames(1);
    EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The close replaces the interstitial, giving two made and two loads. The script has no second
    // \"loaded\", so the new one is still waiting when the test ends.
    EXPECT_EQ(ads_->interstitialCalls().made, 2);
    EXPECT_EQ(ads_->interstitialCalls().loads, 2);
}

TEST_F(AdMobHelperTest, AnInterstitialGivesBackTheTimeScaleTheMenusHold) {
    struct Case {
        const char* name;
        bool loadFirst;  // the interstitial is loaded before the player acts
        std::function<void(GameUI&)> act;
        float timeScale;
    };
    // The last number is the scale the menus want once the ad is out of the way: 1 in a race, 0
    // under the pause panel. In the second case both the ad and the panel hold the time at 0, so a
    // close that simply set 1 would start the game behind the panel.
    const Case cases[] = {
        {"closed during a race", true, [](GameUI& ui) { ui.OnStart(); }, 1},
        {"closed over the pause panel", true, [](GameUI& ui) { ui.OnPause(true); }, 0},
        {"loaded while paused", false, [](GameUI& ui) { ui.OnPause(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("interstitial=loaded,closed");
        if (c.loadFirst) Deliver();
        c.act(*ui_);
        // In the first two cases the shown ad stops the time. In the third no ad has loaded yet,
        // so the 0 comes from the pause alone.
        EXPECT_EQ(engine::Time::timeScale(), 0);
        Deliver(3);
        EXPECT_EQ(Count("!!! OnInterstitialLoaded"), 1);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        NextCase();
    }
}

TEST_F(AdMobHelperTest, FailedLoadsAreLoggedWithTheServicesText) {
    struct Case {
        const char* script;
        std::string line;
    };
    // The text after the colon in a script step is what the service reports. With no text the line
    // still ends in a colon and a space. The kind of ad a script leaves out gets no answer, so one
    // line is all that may appear.
    for (const Case& c : {Case{"rewarded=failed:timed out", "!!! OnRewardFailedLoad: timed out"},
                          Case{"rewarded=failed", "!!! OnRewardFailedLoad: "},
                          Case{"interstitial=failed:no fill", "!!! OnInterstitialFailedLoad: no fill"},
                          Case{"interstitial=failed", "!!! OnInterstitialFailedLoad: "}}) {
        SCOPED_TRACE(c.script);
        Start(c.script);
        Deliver();
        EXPECT_EQ(AdLines(), std::vector<std::string>{c.line});
        NextCase();
    }
}

TEST_F(AdMobHelperTest, AFailedInterstitialIsNeverShownAgain) {
    // After the failure the script still offers \"loaded,closed\", so a second load request would
    // succeed and be seen. The load count of 1 further down shows that none was made.
    Start("interstitial=failed:no fill,loaded,closed");
    Deliver();
    ui_->OnStart();
    ui_->OnPause(true);
    ui_->OnPause(false);
    ui_->OnStart();
    Deliver(2);
    // Four menu calls give three lines: both OnStart calls and OnPause(true) ask for an
    // interstitial, OnPause(false) does not.
    EXPECT_EQ(Count("!!! InterstitialAd not loaded"), 3);
    EXPECT_EQ(ads_->interstitialCalls().loads, 1);
    EXPECT_EQ(ads_->interstitialCalls().shows, 0);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(AdMobHelperTest, EventsFromAnotherThreadAreHandledInTheNextFrame) {
    Start("interstitial=loaded,closed;rewarded=loaded,reward,closed");
    // The thread is joined at once, so nothing runs at the same time as the test. What matters is
    // that the events are raised off the main thread: the log must still be empty after the join
    // and fill only in the next frame.
    std::thread([this] { ads_->DeliverPending(); }).join();
    EXPECT_TRUE(AdLines().empty());
    Frames(1);
    EXPECT_EQ(Count("!!! OnRewardLoaded"), 1);
    EXPECT_EQ(Count("!!! OnInterstitialLoaded"), 1);
    BuyCar(1);
    std::thread([this] { ads_->DeliverPending(); }).join();
    EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 0);
    Frames(1);
    EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 1);
}

TEST_F(AdMobHelperTest, TheServicesOwnThreadDeliversTheWholeFlow) {
    // The shown rewarded ad loads again after its show, and both new ads load once.
    Start("interstitial=loaded,closed,loaded;rewarded=loaded,reward,closed,loaded,loaded",
          ScriptedAds::Delivery::Thread);
    // Each wait lets the service's thread finish raising before the frames that handle the events.
    // The order is loads, frame, both shows, wait, frames for the reward and the closes, then the
    // same again for the loads of the replacement ads.
    ads_->WaitUntilDelivered();
    Frames(1);
    ui_->OnStart();
    BuyCar(2);
    ads_->WaitUntilDelivered();
    Frames(3);
    EXPECT_EQ(Stored(keys::CarUnlockedKey(2)), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    ads_->WaitUntilDelivered();
    Frames(1);
    // By now the helper's members are the replacement ads, so this checks that the closes led to
    // new ads that are ready to show.
    EXPECT_TRUE(helper_->rewardedAd->IsLoaded());
    EXPECT_TRUE(helper_->interstitialAd->IsLoaded());
}

TEST_F(AdMobHelperTest, EventsAfterDestructionAreDroppedAndLogged) {
    Start("interstitial=loaded;rewarded=loaded,reward,closed,loaded,loaded");
    Deliver();
    BuyCar(1);
    Deliver();  // the reward; the closed ad is replaced by a new one that is loading
    // Both lists are taken while the helper is alive, because the ads are inspected and made to
    // raise events after it is gone. Index 0 is the rewarded ad that was shown and closed, index 1
    // its replacement.
    const auto rewarded = ads_->rewardedAds();
    const auto interstitial = ads_->interstitialAds();
    ASSERT_EQ(rewarded.size(), 2u);
    world().Destroy(&helper_->gameObject());
    Frames(1);

    EXPECT_EQ(ads_->interstitialCalls().destroyed, 1);
    const auto& r = *rewarded[1];
    // The counts are unsigned, so the sum is zero only when each event has lost its listeners. The
    // ad in use at destruction must be fully unhooked.
    EXPECT_EQ(r.OnAdLoaded.ListenerCount() + r.OnAdFailedToLoad.ListenerCount() +
                  r.OnAdFailedToShow.ListenerCount() + r.OnUserEarnedReward.ListenerCount() +
                  r.OnAdOpening.ListenerCount() + r.OnAdClosed.ListenerCount(),
              0u);
    const auto& i = *interstitial[0];
    EXPECT_EQ(i.OnAdLoaded.ListenerCount() + i.OnAdFailedToLoad.ListenerCount() +
                  i.OnAdOpening.ListenerCount() + i.OnAdClosed.ListenerCount(),
              0u);

    ads_->DeliverPending();  // the new ad's load, answered after the helper went: nobody listens
    rewarded[0]->OnUserEarnedReward.Raise();  // the replaced ad still holds its joinings
    // One late event is raised on the main thread and the other from a second thread, and both
    // must end as a logged drop that does not reach the destroyed helper.
    std::thread([&] { rewarded[0]->OnAdClosed.Raise(); }).join();
    Frames(1);
    EXPECT_TRUE(Logged("dropped the rewarded ad's earned-reward event: the ads helper has been destroyed"));
    EXPECT_TRUE(Logged("dropped the rewarded ad's closed event: the ads helper has been destroyed"));
    EXPECT_EQ(Count("!!! OnRewardShown"), 1);
    EXPECT_EQ(Count("!!! OnRewardLoaded"), 1);
}

// Some ad libraries report the reward after the close. Either way the showing's car is unlocked, once,
// though the player has browsed on and a new ad has been made by then.
TEST_F(AdMobHelperTest, ARewardCountsOnceWhetherItComesBeforeOrAfterTheClose) {
    using Raise = void (*)(engine::ads::RewardedAd&);
    // These lambdas capture nothing, so they convert to the plain function pointers of Raise and
    // can be listed in any order below.
    const auto reward = [](engine::ads::RewardedAd& ad) { ad.OnUserEarnedReward.Raise(); };
    const auto close = [](engine::ads::RewardedAd& ad) { ad.OnAdClosed.Raise(); };
    const std::pair<const char*, std::vector<Raise>> orders[] = {
        {"reward, close", {reward, close}},
        {"close, reward", {close, reward}},
        {"close, reward, reward", {close, reward, reward}},
        {"reward, close, reward", {reward, close, reward}},
    };
    for (const auto& [name, events] : orders) {
        SCOPED_TRACE(name);
        // The script answers the two loads, for the first ad and its replacement, and says nothing
        // about the showing. The reward and the close therefore come only from the events raised
        // by hand.
        Start("rewarded=loaded,loaded");
        Deliver();
        BuyCar(1);
        ui_->currentCarIndex = 2;  // the player browses on while the ad plays
        // The shown ad is kept in a variable because a close makes a new one, and back() would
        // then return the ad that was not shown.
        const auto ad = ads_->rewardedAds().back();
        for (const Raise raise : events) {
            raise(*ad);
            Frames(2);  // each event in a frame of its own: the close makes the next ad first
        }
        Deliver(2);
        EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), 1);
        EXPECT_EQ(Stored(keys::CarUnlockedKey(2)), 0);
        EXPECT_EQ(Count("!!! OnRewardShown"), 1);
        EXPECT_EQ(ads_->rewardedCalls().made, 2) << "the close made a new ad";
        NextCase();
    }
}

TEST_F(AdMobHelperTest, DuplicateStaleAndUnaskedEventsAreDroppedWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(ScriptedAds&, GameUI&)> act;  // after both ads have loaded
        const char* dropped;                             // the log line's fragment
        int rewardedMade, interstitialMade;
        int unlocks;  // of car 1
    };
    // These look up the newest ad at each call. The cases that close an ad twice keep it in a
    // variable instead, so both events surely come from the same ad.
    auto currentRewarded = [](ScriptedAds& ads) { return ads.rewardedAds().back(); };
    auto currentInterstitial = [](ScriptedAds& ads) { return ads.interstitialAds().back(); };
    // The expected counts show what a dropped event must not do. Of two closes the first makes a
    // replacement, so 1 becomes 2, and the second leaves it at 2. A close from an unshown
    // interstitial makes none, so that count stays at 1.
    const Case cases[] = {
        {"a second reward in one showing",
         [&](ScriptedAds& ads, GameUI& ui) {
             ui.currentCarIndex = 1;
             ui.OnBuyCar();
             currentRewarded(ads)->OnUserEarnedReward.Raise();
             currentRewarded(ads)->OnUserEarnedReward.Raise();
         },
         "dropped the rewarded ad's earned-reward event: the reward of this showing came already", 1, 1, 1},
        {"a reward from an ad that was never shown",
         [&](ScriptedAds& ads, GameUI&) { currentRewarded(ads)->OnUserEarnedReward.Raise(); },
         "dropped the rewarded ad's earned-reward event: that ad was never shown", 1, 1, 0},
        {"a rewarded ad closed twice",
         [&](ScriptedAds& ads, GameUI& ui) {
             ui.currentCarIndex = 1;
             ui.OnBuyCar();
             const auto ad = currentRewarded(ads);
             ad->OnAdClosed.Raise();
             ad->OnAdClosed.Raise();
         },
         "dropped the rewarded ad's closed event: it came from an ad that has since been replaced", 2, 1, 0},
        {"an interstitial closed twice",
         [&](ScriptedAds& ads, GameUI& ui) {
             ui.OnStart();
             const auto ad = currentInterstitial(ads);
             ad->OnAdClosed.Raise();
             ad->OnAdClosed.Raise();
         },
         "dropped the interstitial ad's closed event: it came from an ad that has since been replaced", 1, 2,
         0},
        {"an interstitial closed without being shown",
         [&](ScriptedAds& ads, GameUI&) { currentInterstitial(ads)->OnAdClosed.Raise(); },
         "dropped the interstitial ad's closed event: that ad was never shown", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("interstitial=loaded;rewarded=loaded");
        Deliver();
        c.act(*ads_, *ui_);
        Frames(3);
        int dropped = 0;
        // The whole text is compared and must occur exactly once, so neither a repeat in the
        // following frames nor a line with something added passes.
        for (const engine::LogLine& l : engine::log::Lines())
            dropped += l.text == c.dropped;
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(ads_->rewardedCalls().made, c.rewardedMade);
        EXPECT_EQ(ads_->interstitialCalls().made, c.interstitialMade);
        EXPECT_EQ(Stored(keys::CarUnlockedKey(1)), c.unlocks);
        EXPECT_EQ(Count("!!! OnRewardShown"), c.unlocks);
        NextCase();
    }
}

}  // namespace
