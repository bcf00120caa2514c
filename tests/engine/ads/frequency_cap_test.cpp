// The frequency cap in front of an ad service: what it holds back, how a held-back ad answers, and that
// the wrapped ads' events still reach the game.
#include "engine/ads/frequency_cap.h"

#include <gtest/gtest.h>

#include "platform/headless/scripted_ads.h"

namespace {

using engine::ads::CappedAdService;
using platform::headless::AdScript;
using platform::headless::ScriptedAds;

// Checks a cap wrapped around a scripted ad service, with the clock, the round count and the off
// switch as plain fields that the tests set by hand. Ads are made and shown through the wrapper,
// while the raw pointer to the scripted service delivers its pending answers and counts the shows
// that got through. A load has to be delivered before the tests look at its result.
struct Fixture {
    double now = 0;
    int rounds = 0;
    bool off = false;
    ScriptedAds* inner = nullptr;
    std::unique_ptr<CappedAdService> service;

    Fixture() {
        std::string error;
        auto script =
            AdScript::Parse("interstitial=loaded,closed,loaded,closed,loaded;rewarded=loaded", &error);
        auto ads = std::make_unique<ScriptedAds>(*script);
        inner = ads.get();
        // The lambdas capture this, so a later write to a field reaches the cap at once, and the
        // Fixture has to stay where it was built.
        engine::ads::FrequencyCapInputs in{[this] { return now; }, [this] { return rounds; },
                                           [this] { return off; }};
        // With 3 and 180, round 3 is held and round 4 passes; 220 - 100 = 120 s is too soon, 280 -
        // 100 = 180 s is just enough.
        service = std::make_unique<CappedAdService>(std::move(ads), engine::ads::FrequencyCap{3, 180}, in);
    }
};

TEST(FrequencyCap, HoldsInterstitialsBackAsNotLoaded) {
    struct Case {
        const char* what;
        int rounds;
        double shownAt;  // < 0: none shown yet
        double now;
        bool off;
        bool loaded;
    };
    const Case cases[] = {
        {"the first three races", 3, -1, 500, false, false},
        {"the fourth race", 4, -1, 500, false, true},
        {"two minutes after the last", 9, 100, 220, false, false},
        {"just three minutes after the last", 9, 100, 280, false, true},
        {"ads turned off", 9, -1, 500, true, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto ad = f.service->MakeInterstitialAd("unit");
        ad->LoadAd({});
        f.inner->DeliverPending();
        // The earlier show runs at round 9, clear of the round limit, and a second load follows
        // it. A false IsLoaded below then comes from the cap and not from a used-up ad.
        if (c.shownAt >= 0) {
            f.rounds = 9;
            f.now = c.shownAt;
            ASSERT_TRUE(ad->IsLoaded()) << c.what;
            ad->Show();
            f.inner->DeliverPending();
            ad->LoadAd({});
            f.inner->DeliverPending();
        }
        f.rounds = c.rounds;
        f.now = c.now;
        f.off = c.off;
        EXPECT_EQ(ad->IsLoaded(), c.loaded) << c.what;
        // Cases with an earlier show already count one here, so the check compares the difference.
        const int shows = f.inner->interstitialCalls().shows;
        ad->Show();  // a show the cap holds back never reaches the service
        EXPECT_EQ(f.inner->interstitialCalls().shows, shows + (c.loaded ? 1 : 0)) << c.what;
    }
}

TEST(FrequencyCap, PassesEventsOnAndHoldsRewardedAdsOnlyWhenAdsAreOff) {
    Fixture f;
    auto rewarded = f.service->MakeRewardedAd("unit");
    int loaded = 0;
    rewarded->OnAdLoaded.Join(&loaded, [&loaded] { ++loaded; });
    rewarded->LoadAd({});
    f.inner->DeliverPending();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(rewarded->IsLoaded());  // the first race: rewarded ads are the player's own asking
    f.off = true;
    EXPECT_FALSE(rewarded->IsLoaded());
    rewarded->Show();
    EXPECT_EQ(f.inner->rewardedCalls().shows, 0);
    rewarded->OnAdLoaded.Leave(&loaded);
}

}  // namespace
