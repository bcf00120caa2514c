/*
 * Wraps another ad service so that the ads it makes come back inside wrappers that ask shared cap
 * state before answering IsLoaded or showing. Loads go straight to the inner ad, and the inner
 * ad's events travel back through weak references to the wrapper's own events. The service and its
 * wrappers share one State, so an interstitial shown through one wrapper holds back the others
 * too. The inputs are read afresh at every question, so a change takes effect without a new load.
 */
#include "engine/ads/frequency_cap.h"

#include "engine/log/log.h"

namespace engine::ads {

namespace {

constexpr const char* kTag = "Ads";

// Passes each event of `from` on to the same event of the wrapper that `to` names, for as long as the
// wrapper lives; a late event of an SDK thread after the wrapper is gone is dropped.
template <class Wrapper, class Base, class... Args>
void PassOn(AdEvent<Args...>& from, const std::weak_ptr<Wrapper>& to, AdEvent<Args...> Base::*event) {
    // The wrapper's address is the listener key that its destructor later leaves with. The handler
    // holds only a weak reference: the wrapper owns the inner ad, so a strong one would form a
    // cycle and neither would be freed.
    from.Join(to.lock().get(), [to, event](Args... args) {
        if (auto w = to.lock()) (w.get()->*event).Raise(args...);
    });
}

class CappedRewarded final : public RewardedAd {
  public:
    CappedRewarded(std::shared_ptr<RewardedAd> inner, std::shared_ptr<const CappedAdService::State> state)
        : inner_(std::move(inner)), state_(std::move(state)) {}
    ~CappedRewarded() override {
        // These events share one type, so a single list can hold their addresses; the
        // failed-to-load event carries an argument and is left separately.
        for (auto* e : {&inner_->OnAdLoaded, &inner_->OnAdFailedToShow, &inner_->OnUserEarnedReward,
                        &inner_->OnAdOpening, &inner_->OnAdClosed})
            e->Leave(this);
        inner_->OnAdFailedToLoad.Leave(this);
    }

    static std::shared_ptr<RewardedAd> Make(std::shared_ptr<RewardedAd> inner,
                                            std::shared_ptr<const CappedAdService::State> state) {
        // The wrapper must be owned by a shared_ptr before a weak one can be taken, so the joining
        // happens here and not in the constructor.
        auto ad = std::make_shared<CappedRewarded>(std::move(inner), std::move(state));
        const std::weak_ptr<CappedRewarded> weak = ad;
        RewardedAd& in = *ad->inner_;
        PassOn(in.OnAdLoaded, weak, &CappedRewarded::OnAdLoaded);
        PassOn(in.OnAdFailedToLoad, weak, &CappedRewarded::OnAdFailedToLoad);
        PassOn(in.OnAdFailedToShow, weak, &CappedRewarded::OnAdFailedToShow);
        PassOn(in.OnUserEarnedReward, weak, &CappedRewarded::OnUserEarnedReward);
        PassOn(in.OnAdOpening, weak, &CappedRewarded::OnAdOpening);
        PassOn(in.OnAdClosed, weak, &CappedRewarded::OnAdClosed);
        return ad;
    }

    void LoadAd(const AdRequest& request) override { inner_->LoadAd(request); }
    bool IsLoaded() const override { return !state_->AdsOff() && inner_->IsLoaded(); }
    void Show() override {
        // Asked again because ads may have been turned off since IsLoaded was read.
        if (state_->AdsOff()) return log::Info(kTag, "rewarded ad held back: ads are turned off");
        inner_->Show();
    }

  private:
    std::shared_ptr<RewardedAd> inner_;
    std::shared_ptr<const CappedAdService::State> state_;
};

class CappedInterstitial final : public InterstitialAd {
  public:
    CappedInterstitial(std::shared_ptr<InterstitialAd> inner, std::shared_ptr<CappedAdService::State> state)
        : inner_(std::move(inner)), state_(std::move(state)) {}
    ~CappedInterstitial() override {
        for (auto* e : {&inner_->OnAdLoaded, &inner_->OnAdOpening, &inner_->OnAdClosed})
            e->Leave(this);
        inner_->OnAdFailedToLoad.Leave(this);
    }

    static std::shared_ptr<InterstitialAd> Make(std::shared_ptr<InterstitialAd> inner,
                                                std::shared_ptr<CappedAdService::State> state) {
        auto ad = std::make_shared<CappedInterstitial>(std::move(inner), std::move(state));
        const std::weak_ptr<CappedInterstitial> weak = ad;
        InterstitialAd& in = *ad->inner_;
        PassOn(in.OnAdLoaded, weak, &CappedInterstitial::OnAdLoaded);
        PassOn(in.OnAdFailedToLoad, weak, &CappedInterstitial::OnAdFailedToLoad);
        PassOn(in.OnAdOpening, weak, &CappedInterstitial::OnAdOpening);
        PassOn(in.OnAdClosed, weak, &CappedInterstitial::OnAdClosed);
        return ad;
    }

    void LoadAd(const AdRequest& request) override { inner_->LoadAd(request); }
    // A capped ad reads as not loaded: the network has no fill for this request.
    bool IsLoaded() const override { return state_->InterstitialAllowed() && inner_->IsLoaded(); }
    void Show() override {
        if (!state_->InterstitialAllowed()) return log::Info(kTag, "interstitial held back by the cap");
        // Recorded before the inner call, so a handler that runs inside Show already sees the new
        // count and time.
        state_->shown += 1;
        state_->lastShown = state_->Now();
        inner_->Show();
    }
    void Destroy() override { inner_->Destroy(); }

  private:
    std::shared_ptr<InterstitialAd> inner_;
    std::shared_ptr<CappedAdService::State> state_;
};

}  // namespace

double CappedAdService::State::Now() const {
    return inputs.clock ? inputs.clock() : 0.0;
}

bool CappedAdService::State::AdsOff() const {
    return inputs.adsOff && inputs.adsOff();
}

bool CappedAdService::State::InterstitialAllowed() const {
    if (AdsOff()) return false;
    const int rounds = inputs.roundsStarted ? inputs.roundsStarted() : 0;
    // With graceRounds at 3, the third round started is still refused and the fourth is let
    // through.
    if (rounds <= cap.graceRounds) return false;
    // The first interstitial skips the interval, since lastShown starts at 0 and would otherwise
    // block the clock's first stretch. With 180 seconds between, one shown at 100 holds the next
    // back until 280. Without a clock the difference stays 0, so a positive interval allows a
    // single interstitial.
    return shown == 0 || Now() - lastShown >= cap.minSecondsBetween;
}

CappedAdService::CappedAdService(std::unique_ptr<AdService> inner, FrequencyCap cap,
                                 FrequencyCapInputs inputs)
    : inner_(std::move(inner)), state_(std::make_shared<State>(State{cap, std::move(inputs)})) {}

void CappedAdService::Initialize(std::function<void()> onComplete) {
    inner_->Initialize(std::move(onComplete));
}

std::shared_ptr<RewardedAd> CappedAdService::MakeRewardedAd(std::string_view unitId) {
    auto ad = inner_->MakeRewardedAd(unitId);
    // Make dereferences the inner ad, so a null one is returned as null instead of being wrapped.
    return ad ? CappedRewarded::Make(std::move(ad), state_) : nullptr;
}

std::shared_ptr<InterstitialAd> CappedAdService::MakeInterstitialAd(std::string_view unitId) {
    auto ad = inner_->MakeInterstitialAd(unitId);
    return ad ? CappedInterstitial::Make(std::move(ad), state_) : nullptr;
}

bool CappedAdService::InterstitialAllowed() const {
    return state_->InterstitialAllowed();
}

bool CappedAdService::RewardedAllowed() const {
    return !state_->AdsOff();
}

}  // namespace engine::ads
