#pragma once
// Interstitial and rewarded ads (being written).
#include "engine/scene/world.h"
#include "racing/ads/reward_type.h"

namespace Racing::AdMob {

class AdMobHelper : public engine::ComponentOf<AdMobHelper> {
  public:
    static inline engine::Ref<AdMobHelper> instance;
    void Awake() override { instance = SelfRef(); }
    void ShowRewardedAd(RewardType /*rewardType*/, int /*id*/) {}
    void ShowInterstitialAd() {}
};

}  // namespace Racing::AdMob
