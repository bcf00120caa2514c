#pragma once
// Interstitial and rewarded ads: keeps one of each loaded, shows an interstitial when the menus ask for one
// (race start, pause, the first main menu after a race) and a rewarded ad when the player asks to unlock a
// car or a track, and hands the earned unlock to GameUI.
//
// The ads come from engine::ads::CurrentService(). Without a reachable network, or without a service, at
// the first frame the helper stays off for the whole run: every request does nothing and nothing is logged.
//
// Threads: the service may raise its events on any thread. Each event is handed to the main thread
// (engine/ads/main_thread_queue.h) and its handler runs there at the start of a later frame, so every field
// below is main-thread-only. The handlers of an earned reward and of a closed interstitial set a flag that
// the per-frame step passes on, at most one a frame, the reward first.
//
// A rewarded ad's reward counts whether it comes before or after the ad's close (some ad libraries report
// it after): the closed ad keeps its joinings, and its one reward still unlocks what that showing was for.
//
// Misuse is survived with one log line each: other events of an ad that has since been replaced, events
// that arrive once the helper is destroyed, a second reward or close from the same ad, and a reward or
// close from an ad that was never shown are dropped. A service that never answers leaves the ads unloaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/ads/main_thread_queue.h"
#include "engine/scene/world.h"
#include "racing/ads/reward_type.h"

namespace Racing::AdMob {

class AdMobHelper : public engine::ComponentOf<AdMobHelper> {
  public:
    static inline engine::Ref<AdMobHelper> instance;  // set on creation, never cleared
    // The initialisation callback: nothing waits for the service to be ready.
    static inline const std::function<void()> initCallback = [] {};

    // Settings. Only the two unit ids are read; the service tells them apart by these.
    std::string appId = "lane-racer-app";
    std::string rewardedId = "lane-racer-rewarded-unlock";
    std::string interstitialId = "lane-racer-interstitial-break";

    // State.
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    RewardType currentType = RewardType::Car;  // what the rewarded ad being shown unlocks
    int rewardId = 0;                          // which car or track it unlocks
    bool isInited = false;                     // ads were set up; false: every request is ignored
    bool isRewardShown = false;                // a reward earned that Update has not yet passed on
    bool isInterstitialShown = false;          // an interstitial closed; Update has not yet restored time

    AdMobHelper() = default;
    // A copy takes the settings only; the state of the original's ads stays with it.
    AdMobHelper(const AdMobHelper& other);

    void Awake() override { instance = SelfRef(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows a rewarded ad that unlocks item `id` of kind `rewardType` once the player has earned it.
    void ShowRewardedAd(RewardType rewardType, int id);
    // Shows an interstitial if one is loaded, freezing the game (time scale 0) while it covers the screen.
    void ShowInterstitialAd();

    // The events, as the service raises them; `ad` names the object that raised it.
    enum class AdEventKind {
        RewardLoaded,
        RewardFailedLoad,
        RewardFailedShow,
        RewardShown,
        RewardOpening,
        RewardClosed,
        InterstitialLoaded,
        InterstitialFailedLoad,
        InterstitialOpening,
        InterstitialClosed,
    };

  private:
    // The showing a reward is for: the current ad's, or that of the last ad closed before its reward came.
    struct Showing {
        uint64_t serial = 0;  // 0: none
        RewardType type = RewardType::Car;
        int id = 0;
    };

    void CreateAndLoadRewardedAd();
    void CreateAndLoadInterstitialAd();
    void JoinRewardedEvents();
    void JoinInterstitialEvents();
    // Makes the handler that forwards `kind` from ad number `serial` to the main thread.
    std::function<void()> Forward(AdEventKind kind, uint64_t serial) const;
    std::function<void(const engine::ads::LoadError&)> ForwardFailure(AdEventKind kind,
                                                                      uint64_t serial) const;
    static void Arrive(engine::Ref<AdMobHelper> helper, AdEventKind kind, uint64_t serial,
                       const engine::ads::LoadError& error);
    // On the main thread: drops stale, duplicate and unasked-for events, runs the handler of the rest.
    void Deliver(AdEventKind kind, uint64_t serial, const engine::ads::LoadError& error);

    void OnRewardLoaded();
    void OnRewardFailedLoad(const engine::ads::LoadError& error);
    void OnRewardFailedShow();
    void OnRewardShown(Showing showing);
    void OnRewardOpening();
    void OnRewardClosed();
    void OnInterstitialLoaded();
    void OnInterstitialFailedLoad(const engine::ads::LoadError& error);
    void OnInterstitialOpening();
    void OnInterstitialClosed();

    static void SetHeldTimeScale();

    engine::ads::AdService* service_ = nullptr;
    engine::ads::MainThreadQueue::Sender mainThread_;
    // Each ad made gets the next serial; events carry the serial of the ad that raised them.
    uint64_t nextSerial_ = 1;
    uint64_t rewardedSerial_ = 0, interstitialSerial_ = 0;
    // Whether the current ad was shown, and whether its reward or close has already come.
    bool rewardedWasShown_ = false, rewardTaken_ = false;
    Showing closedUnrewarded_;
    Showing earned_;  // the reward Update passes on
    bool interstitialWasShown_ = false;
};

}  // namespace Racing::AdMob
