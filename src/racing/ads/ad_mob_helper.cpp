/*
 * Keeps a rewarded and an interstitial ad made and loading, and turns what the ad service reports
 * into unlocks and changes of the time scale. Each ad gets a serial number, which is copied into
 * the handlers joined to its events. An event goes from such a handler through the main thread's
 * queue to Arrive and then Deliver, which compares the serial with the current ad's before running
 * a handler. Rewards and interstitial closes end as flags that Update acts on. Start has to set up
 * the service and the queue's sender before any ad is made.
 */
#include "racing/ads/ad_mob_helper.h"

#include <utility>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "racing/ui/game_ui.h"

namespace Racing::AdMob {

namespace {

constexpr const char* kTag = "Ads";

void Log(std::string_view text) {
    engine::log::Info(kTag, text);
}

using Kind = AdMobHelper::AdEventKind;

// Rests on the order of the enum: rewarded kinds come first and RewardClosed is the last of them.
// Deliver picks the serial to compare by this answer, so a new rewarded kind must go before
// RewardClosed.
bool IsRewarded(Kind kind) {
    return kind <= Kind::RewardClosed;
}

// The event as a log line names it: "the rewarded ad's closed event".
std::string Describe(Kind kind) {
    const char* what = "";
    switch (kind) {
        case Kind::RewardLoaded:
        case Kind::InterstitialLoaded:
            what = "loaded";
            break;
        case Kind::RewardFailedLoad:
        case Kind::InterstitialFailedLoad:
            what = "failed-to-load";
            break;
        case Kind::RewardFailedShow:
            what = "failed-to-show";
            break;
        case Kind::RewardShown:
            what = "earned-reward";
            break;
        case Kind::RewardOpening:
        case Kind::InterstitialOpening:
            what = "opening";
            break;
        case Kind::RewardClosed:
        case Kind::InterstitialClosed:
            what = "closed";
            break;
    }
    return std::string(IsRewarded(kind) ? "the rewarded ad's " : "the interstitial ad's ") + what + " event";
}

std::string ErrorText(const engine::ads::LoadError& error) {
    return error ? *error : std::string();
}

}  // namespace

// Fields not named here take their defaults, so a copy has isInited false and ignores requests
// until its own Start has run.
AdMobHelper::AdMobHelper(const AdMobHelper& other)
    : engine::ComponentOf<AdMobHelper>(other),
      appId(other.appId),
      rewardedId(other.rewardedId),
      interstitialId(other.interstitialId) {}

void AdMobHelper::Start() {
    if (!engine::Application::IsNetworkReachable()) return;
    service_ = engine::ads::CurrentService();
    if (!service_) return;  // ads are switched off: the same as no network
    isInited = true;
    // Set before the ads are made, because Forward copies the sender into every handler it builds.
    mainThread_ = engine::ads::MainThreadQueue::Of(*engine::World::Current()).sender();
    service_->Initialize(initCallback);
    CreateAndLoadRewardedAd();
    CreateAndLoadInterstitialAd();
}

// --- making and loading the ads ---

void AdMobHelper::CreateAndLoadRewardedAd() {
    // The previous ad keeps its joinings: its late events arrive with an old serial and are dropped.
    rewardedAd = service_->MakeRewardedAd(rewardedId);
    // Taken even when the service made no ad, so that events of the previous one no longer match.
    // Both kinds draw from one counter: the first rewarded ad is 1, the first interstitial 2, and
    // whichever is replaced next becomes 3.
    rewardedSerial_ = nextSerial_++;
    rewardedWasShown_ = false;
    rewardTaken_ = false;
    if (!rewardedAd) {
        Log("the ad service made no rewarded ad; rewarded ads stay unloaded");
        return;
    }
    // Joined before loading, so an answer given within LoadAd itself is heard, and after the
    // serial is set, because the handlers copy it.
    JoinRewardedEvents();
    rewardedAd->LoadAd(engine::ads::MakeDefaultRequest());
}

void AdMobHelper::CreateAndLoadInterstitialAd() {
    interstitialAd = service_->MakeInterstitialAd(interstitialId);
    interstitialSerial_ = nextSerial_++;
    interstitialWasShown_ = false;
    if (!interstitialAd) {
        Log("the ad service made no interstitial ad; interstitial ads stay unloaded");
        return;
    }
    // Loaded before its events are joined: a service that answers within LoadAd itself goes unheard, and
    // the ad is still shown once IsLoaded says so.
    interstitialAd->LoadAd(engine::ads::MakeDefaultRequest());
    JoinInterstitialEvents();
}

void AdMobHelper::JoinRewardedEvents() {
    engine::ads::RewardedAd& ad = *rewardedAd;
    // The handlers hold this copy, so they keep reporting the old number after the field has moved
    // on. `this` is the key by which OnDestroy leaves the events again.
    const uint64_t serial = rewardedSerial_;
    ad.OnAdLoaded.Join(this, Forward(Kind::RewardLoaded, serial));
    ad.OnAdFailedToLoad.Join(this, ForwardFailure(Kind::RewardFailedLoad, serial));
    ad.OnAdFailedToShow.Join(this, Forward(Kind::RewardFailedShow, serial));
    ad.OnUserEarnedReward.Join(this, Forward(Kind::RewardShown, serial));
    ad.OnAdOpening.Join(this, Forward(Kind::RewardOpening, serial));
    ad.OnAdClosed.Join(this, Forward(Kind::RewardClosed, serial));
}

void AdMobHelper::JoinInterstitialEvents() {
    engine::ads::InterstitialAd& ad = *interstitialAd;
    const uint64_t serial = interstitialSerial_;
    ad.OnAdLoaded.Join(this, Forward(Kind::InterstitialLoaded, serial));
    ad.OnAdFailedToLoad.Join(this, ForwardFailure(Kind::InterstitialFailedLoad, serial));
    ad.OnAdOpening.Join(this, Forward(Kind::InterstitialOpening, serial));
    ad.OnAdClosed.Join(this, Forward(Kind::InterstitialClosed, serial));
}

// --- handing events to the main thread ---

// Runs on the main thread. The helper is reached through its handle, which reads as none once it is
// destroyed.
void AdMobHelper::Arrive(engine::Ref<AdMobHelper> helper, AdEventKind kind, uint64_t serial,
                         const engine::ads::LoadError& error) {
    if (AdMobHelper* h = helper.get())
        h->Deliver(kind, serial, error);
    else
        Log("dropped " + Describe(kind) + ": the ads helper has been destroyed");
}

std::function<void()> AdMobHelper::Forward(AdEventKind kind, uint64_t serial) const {
    // Captures a handle made from the id and never `this`: the service may call on another thread
    // or after the helper is gone, and only Arrive, on the main thread, looks the helper up.
    return [sender = mainThread_, self = engine::Ref<AdMobHelper>::FromId(id()), kind, serial] {
        sender.Post([self, kind, serial] { Arrive(self, kind, serial, std::nullopt); });
    };
}

std::function<void(const engine::ads::LoadError&)> AdMobHelper::ForwardFailure(AdEventKind kind,
                                                                               uint64_t serial) const {
    return [sender = mainThread_, self = engine::Ref<AdMobHelper>::FromId(id()), kind,
            serial](const engine::ads::LoadError& error) {
        // The error is captured by value, since the reference need not outlive the service's call
        // while the queued work runs later.
        sender.Post([self, kind, serial, error] { Arrive(self, kind, serial, error); });
    };
}

void AdMobHelper::Deliver(AdEventKind kind, uint64_t serial, const engine::ads::LoadError& error) {
    const bool rewarded = IsRewarded(kind);
    // Tested before the stale check, which would drop it. Say ad 1 closes without a reward and ad
    // 3 replaces it: the reward of 1 differs from the current 3 but matches the remembered
    // showing, so it counts. An empty slot has serial 0, which no ad is given.
    if (kind == Kind::RewardShown && serial != rewardedSerial_ && serial == closedUnrewarded_.serial) {
        // The reward of an ad already closed: it still unlocks what that showing was for, once.
        const Showing showing = std::exchange(closedUnrewarded_, {});
        return OnRewardShown(showing);
    }
    // From here on the event belongs to the current ad of its kind, which the checks and handlers
    // below rely on.
    if (serial != (rewarded ? rewardedSerial_ : interstitialSerial_)) {
        Log("dropped " + Describe(kind) + ": it came from an ad that has since been replaced");
        return;
    }
    switch (kind) {
        case Kind::RewardLoaded:
            return OnRewardLoaded();
        case Kind::RewardFailedLoad:
            return OnRewardFailedLoad(error);
        case Kind::RewardFailedShow:
            return OnRewardFailedShow();
        case Kind::RewardShown:
            if (!rewardedWasShown_) return Log("dropped " + Describe(kind) + ": that ad was never shown");
            if (rewardTaken_)
                return Log("dropped " + Describe(kind) + ": the reward of this showing came already");
            rewardTaken_ = true;
            // The showing is copied now because a later request overwrites currentType and
            // rewardId.
            return OnRewardShown({serial, currentType, rewardId});
        case Kind::RewardOpening:
            return OnRewardOpening();
        case Kind::RewardClosed:
            if (!rewardedWasShown_) return Log("dropped " + Describe(kind) + ": that ad was never shown");
            // Must come before OnRewardClosed, which makes the next ad and resets rewardTaken_ and
            // the serial. There is one slot: each close overwrites it, and a close whose reward
            // already came empties it.
            closedUnrewarded_ = rewardTaken_ ? Showing{} : Showing{serial, currentType, rewardId};
            return OnRewardClosed();
        case Kind::InterstitialLoaded:
            return OnInterstitialLoaded();
        case Kind::InterstitialFailedLoad:
            return OnInterstitialFailedLoad(error);
        case Kind::InterstitialOpening:
            return OnInterstitialOpening();
        case Kind::InterstitialClosed:
            if (!interstitialWasShown_) return Log("dropped " + Describe(kind) + ": that ad was never shown");
            return OnInterstitialClosed();
    }
}

// --- requests from the menus ---

void AdMobHelper::ShowRewardedAd(RewardType rewardType, int id) {
    if (!isInited) return;
    Log("!!! Try show RewardedAd");
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // Filled in before Show, so that the events of this showing find what it was for. Clearing
        // rewardTaken_ matters when the same ad is shown again after a failed show.
        currentType = rewardType;
        rewardId = id;
        rewardedWasShown_ = true;
        rewardTaken_ = false;
        rewardedAd->Show();
        Log("!!! Show RewardedAd start");
        return;  // its close makes and loads the next ad; a failed show loads this one again
    }
    Log("!!! RewardedAd not loaded");
    // The only retry after a failed load.
    if (rewardedAd) rewardedAd->LoadAd(engine::ads::MakeDefaultRequest());
}

void AdMobHelper::ShowInterstitialAd() {
    if (!isInited) return;
    if (!interstitialAd || !interstitialAd->IsLoaded()) {
        Log("!!! InterstitialAd not loaded");
        return;
    }
    // Stopped only once an ad is known to be loaded, because the way back runs through the ad's
    // close: Deliver, OnInterstitialClosed, then Update.
    engine::Time::SetTimeScale(0);
    interstitialWasShown_ = true;
    interstitialAd->Show();
}

// --- event handlers (main thread) ---

void AdMobHelper::OnRewardLoaded() {
    Log("!!! OnRewardLoaded");
}
void AdMobHelper::OnRewardFailedLoad(const engine::ads::LoadError& error) {
    Log("!!! OnRewardFailedLoad: " + ErrorText(error));
}
void AdMobHelper::OnRewardFailedShow() {
    Log("!!! OnRewardFailedShow");
    // Loads the same ad object again, so its serial and joined events stay valid.
    if (rewardedAd) rewardedAd->LoadAd(engine::ads::MakeDefaultRequest());
}
void AdMobHelper::OnRewardShown(Showing showing) {
    Log("!!! OnRewardShown");
    // Kept apart from currentType and rewardId, which may describe another showing by the time
    // Update reads this.
    earned_ = showing;
    isRewardShown = true;
}
void AdMobHelper::OnRewardOpening() {
    Log("!!! OnRewardOpening");
}
void AdMobHelper::OnRewardClosed() {
    // Replacing the ad moves the serial on, so a second close from the old one no longer matches.
    CreateAndLoadRewardedAd();
}
void AdMobHelper::OnInterstitialLoaded() {
    Log("!!! OnInterstitialLoaded");
    // Applies the same scale as after a close: what GameUI holds, or 1 when there is none.
    SetHeldTimeScale();
}
void AdMobHelper::OnInterstitialFailedLoad(const engine::ads::LoadError& error) {
    Log("!!! OnInterstitialFailedLoad: " + ErrorText(error));
}
void AdMobHelper::OnInterstitialOpening() {
    Log("!!! OnInterstitialOpening");
}
void AdMobHelper::OnInterstitialClosed() {
    CreateAndLoadInterstitialAd();
    // The time scale is left to Update, which restores it after any reward waiting in the same
    // frame.
    isInterstitialShown = true;
}

// A race paused under the ad stays paused.
void AdMobHelper::SetHeldTimeScale() {
    const UI::GameUI* ui = UI::GameUI::instance.get();
    engine::Time::SetTimeScale(ui ? ui->HeldTimeScale() : 1.0f);
}

// --- per frame and teardown ---

void AdMobHelper::Update() {
    if (isRewardShown) {
        // Cleared before GameUI is called, so a flag set during that call would not be lost.
        isRewardShown = false;
        if (UI::GameUI* ui = UI::GameUI::instance.get())
            ui->OnShowRewardComplete(earned_.type, earned_.id);
        else
            Log("an earned reward found no GameUI to unlock it");
        // With both flags set, this frame passes on the reward and the next one restores time.
        return;
    }
    if (isInterstitialShown) {
        isInterstitialShown = false;
        SetHeldTimeScale();
    }
}

void AdMobHelper::OnDestroy() {
    // Without a successful Start no ads were made and no events joined.
    if (!isInited) return;
    // Only the current ads are left here. Rewarded ads replaced earlier stay joined, but their
    // handlers hold just a handle, and Arrive drops the event once it reads as none.
    if (engine::ads::RewardedAd* ad = rewardedAd.get()) {
        ad->OnAdLoaded.Leave(this);
        ad->OnAdFailedToLoad.Leave(this);
        ad->OnAdFailedToShow.Leave(this);
        ad->OnUserEarnedReward.Leave(this);
        ad->OnAdOpening.Leave(this);
        ad->OnAdClosed.Leave(this);
    }
    if (engine::ads::InterstitialAd* ad = interstitialAd.get()) {
        ad->OnAdLoaded.Leave(this);
        ad->OnAdFailedToLoad.Leave(this);
        ad->OnAdOpening.Leave(this);
        ad->OnAdClosed.Leave(this);
        // Comes after leaving the events, so anything raised while the ad is torn down is not
        // forwarded.
        ad->Destroy();
    }
}

}  // namespace Racing::AdMob
