// The scripted ad service: its one-line script and the answers it gives to loads and shows.
#include "platform/headless/scripted_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::headless::AdScript;
using platform::headless::ScriptedAds;
using Step = AdScript::Step;

TEST(ScriptedAdsScript, ReadsEachKindsSteps) {
    std::string error;
    // Blanks around a kind or a step are dropped, while the one inside "no fill" stays. A bare
    // failed leaves its text as nullopt, so a failure without a text can be told from one that has
    // it.
    const auto script = AdScript::Parse(
        " interstitial = loaded , failed:no fill,closed ;rewarded=failed,showfailed,reward", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->interstitial, (std::vector<AdScript::Entry>{
                                        {Step::Loaded, {}}, {Step::Failed, "no fill"}, {Step::Closed, {}}}));
    EXPECT_EQ(script->rewarded,
              (std::vector<AdScript::Entry>{
                  {Step::Failed, std::nullopt}, {Step::ShowFailed, {}}, {Step::Reward, {}}}));
    // A kind with nothing after the equals sign parses and has no steps, the same as a kind left
    // out; only a script with no text at all is refused, as the next test shows.
    const auto silent = AdScript::Parse("rewarded=", &error);
    ASSERT_TRUE(silent) << error;
    EXPECT_TRUE(silent->rewarded.empty() && silent->interstitial.empty());
}

TEST(ScriptedAdsScript, RefusesFaultsWithALineNamingThem) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"", "ads script: it is empty"},
             Case{"banner=loaded", "unknown ad kind 'banner' (expected interstitial or rewarded)"},
             Case{"rewarded", "'rewarded' needs the form KIND=STEP,STEP,..."},
             Case{"rewarded=loaded;rewarded=closed", "'rewarded' is given twice"},
             Case{"interstitial=reward", "'reward' is a step of rewarded ads only"},
             Case{"interstitial=loaded,,closed", "unknown step '' for interstitial ads"},
             Case{"rewarded=load", "unknown step 'load' for rewarded ads (expected loaded, failed[:TEXT]"},
             Case{"rewarded=closed:soon", "only 'failed' takes an error text, in 'closed:soon'"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(AdScript::Parse(c.text, &error));
        // A case may give just a piece of its message. The check after this one pins the prefix:
        // rfind from position 0 can match only at the very start.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("ads script: ", 0), 0u) << error;
    }
}

// What one ad heard, in order.
struct Heard {
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // The handlers hold a pointer to this object, so a Heard must stay in place for as long as its
    // ad can still answer.
    template <class Ad>
    void Listen(Ad& ad) {
        auto note = [this](const char* what) {
            return [this, what] {
                events.push_back(what);
                threads.push_back(std::this_thread::get_id());
            };
        };
        ad.OnAdLoaded.Join(this, note("loaded"));
        // A failed load notes its text but no thread, so threads can be shorter than events.
        ad.OnAdFailedToLoad.Join(this, [this](const engine::ads::LoadError& e) {
            events.push_back("failed:" + e.value_or("<none>"));
        });
        ad.OnAdOpening.Join(this, note("opening"));
        ad.OnAdClosed.Join(this, note("closed"));
        // For an ad type without OnUserEarnedReward this block is not compiled, which lets one
        // template serve both kinds of ad.
        if constexpr (requires { ad.OnUserEarnedReward; }) {
            ad.OnUserEarnedReward.Join(this, note("reward"));
            ad.OnAdFailedToShow.Join(this, note("showfailed"));
        }
    }
};

// Both ads draw on the one script. The first takes loaded, then reward and closed for its show;
// the second takes failed:gone, then showfailed. The opening event has no step of its own: it
// comes before reward, and a show that fails has none.
TEST(ScriptedAdsService, AnswersLoadsAndShowsInScriptOrderAndThenFallsSilent) {
    ScriptedAds ads(*AdScript::Parse("rewarded=loaded,reward,closed,failed:gone,showfailed", nullptr));
    const auto first = ads.MakeRewardedAd("unit");
    const auto second = ads.MakeRewardedAd("unit");
    Heard a, b;
    a.Listen(*first);
    b.Listen(*second);
    first->LoadAd({});
    EXPECT_TRUE(a.events.empty()) << "answers wait until they are delivered";
    ads.DeliverPending();
    EXPECT_TRUE(first->IsLoaded());
    first->Show();
    EXPECT_FALSE(first->IsLoaded());
    second->LoadAd({});
    second->Show();
    second->LoadAd({});  // no load steps left
    first->Show();       // nor show steps
    ads.DeliverPending();
    EXPECT_EQ(a.events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"failed:gone", "showfailed"}));
    EXPECT_EQ(ads.rewardedCalls().made, 2);
    // Calls count even when no step is left to answer them: the script has two load steps, yet
    // three loads are recorded.
    EXPECT_EQ(ads.rewardedCalls().loads, 3);
    EXPECT_EQ(ads.rewardedCalls().shows, 3);
}

TEST(ScriptedAdsService, ItsThreadDeliversOffTheCallersThread) {
    ScriptedAds ads(*AdScript::Parse("interstitial=loaded,closed", nullptr), ScriptedAds::Delivery::Thread);
    const auto ad = ads.MakeInterstitialAd("unit");
    Heard heard;
    heard.Listen(*ad);
    ad->LoadAd({});
    // Heard has no lock, so its vectors are read only after such a wait. It also makes sure the ad
    // is loaded before it is shown.
    ads.WaitUntilDelivered();
    ad->Show();
    ads.WaitUntilDelivered();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    for (std::thread::id id : heard.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    ad->Destroy();
    ad->LoadAd({});
    EXPECT_EQ(ads.interstitialCalls().loads, 1) << "a destroyed ad loads nothing";
    EXPECT_EQ(ads.interstitialCalls().destroyed, 1);
}

}  // namespace
