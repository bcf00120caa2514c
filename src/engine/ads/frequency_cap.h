#pragma once
// A frequency cap in front of an ad service, as an ad network applies one on its side: the game asks for
// ads exactly as before, and an ad that the cap holds back answers as an unfilled ad does (not loaded), so
// the game's own flow goes on unchanged.
//
// The cap: no interstitial until the player has started more than `graceRounds` rounds (races); at most
// one interstitial in any `minSecondsBetween` seconds of play; and none of either kind while the player has
// turned ads off. Rewarded ads, which the player asks for, are capped only by the last rule.
//
// Threads: IsLoaded and Show of the capped ads, and so the inputs below, run on the main thread (as the
// service's contract has it). The wrapped ads' events may come on any thread and are passed on there.
#include <functional>
#include <memory>

#include "engine/ads/ad_service.h"

namespace engine::ads {

struct FrequencyCap {
    int graceRounds = 3;             // rounds started with no interstitial at all
    double minSecondsBetween = 180;  // between the starts of two interstitials, in seconds of play
};

// What the cap reads, each on the main thread when an ad is asked about. An input left empty reads as
// "none": clock 0, no rounds started, ads on.
struct FrequencyCapInputs {
    std::function<double()> clock;       // seconds of play, never going back
    std::function<int()> roundsStarted;  // rounds the player has started in all, the current one included
    std::function<bool()> adsOff;        // the player turned ads off
};

class CappedAdService final : public AdService {
  public:
    CappedAdService(std::unique_ptr<AdService> inner, FrequencyCap cap, FrequencyCapInputs inputs);

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<RewardedAd> MakeRewardedAd(std::string_view unitId) override;
    std::shared_ptr<InterstitialAd> MakeInterstitialAd(std::string_view unitId) override;

    // Whether the cap lets an interstitial show now; and a rewarded ad.
    bool InterstitialAllowed() const;
    bool RewardedAllowed() const;
    // Interstitials shown through this service so far.
    int InterstitialsShown() const { return state_->shown; }

    // What the capped ads share with the service (they may outlive it on an SDK thread's snapshot).
    struct State {
        FrequencyCap cap;
        FrequencyCapInputs inputs;
        int shown = 0;
        double lastShown = 0;
        bool InterstitialAllowed() const;
        bool AdsOff() const;
        double Now() const;
    };

  private:
    std::unique_ptr<AdService> inner_;
    std::shared_ptr<State> state_;
};

}  // namespace engine::ads
