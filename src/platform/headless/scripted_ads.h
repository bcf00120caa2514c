#pragma once
// An ad service that plays a script: the outcome of every load and every show is given in advance. For
// tests, the headless run and `racing --ads SCRIPT`.
//
// The script's one-line form:
//
//   SCRIPT  = SECTION { ";" SECTION }
//   SECTION = KIND "=" [ STEP { "," STEP } ]       KIND: "interstitial" or "rewarded", each at most once
//   STEP    = "loaded" | "failed" [ ":" TEXT ] | "showfailed" | "reward" | "closed"
//
//   e.g. "interstitial=loaded,closed;rewarded=loaded,reward,closed"
//
// A kind's load steps ("loaded"; "failed", with TEXT as the error's text, or no error without ":") answer
// its loads one by one, whichever ad of that kind asks. Its show steps answer its shows: a show opens the ad
// (the opening event) and then plays show steps up to and including the next "closed"; "reward" earns the
// reward on the way. "showfailed" answers a show with the failed-to-show event alone. "reward" and
// "showfailed" belong to rewarded ads only. Once a kind's load or show steps have run out, its later loads
// or shows get no answer at all, as from a service that never answers; a kind left out never answers.
// Spaces around kinds and steps are ignored; TEXT runs to the next "," or ";".
//
// Answers, the initialisation callback among them, are not raised inside the call that asked for them. With
// Delivery::Manual they wait until DeliverPending (called on any thread, so a test picks the thread), which
// raises them in the order they were asked for: a headless run calls it on its main thread between frames,
// so the same script gives the same run at any load. With Delivery::Thread the service's own thread raises
// them in order as soon as they are due, as an SDK would, and DeliverPending does nothing; when no thread
// can be had the service falls back to Delivery::Manual. The thread is joined when the service is
// destroyed. The service outlives every ad it made.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ads/ad_service.h"

namespace platform::headless {

struct AdScript {
    enum class Step { Loaded, Failed, ShowFailed, Reward, Closed };
    struct Entry {
        Step step = Step::Loaded;
        engine::ads::LoadError error;  // for Failed
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> interstitial, rewarded;

    // Reads the one-line form; on a fault returns nothing and sets `error` to a line that names it.
    static std::optional<AdScript> Parse(std::string_view text, std::string* error);
};

class ScriptedAds final : public engine::ads::AdService {
  public:
    enum class Delivery { Manual, Thread };
    // What the game asked of one kind of ad, for tests to read.
    struct Calls {
        int made = 0, loads = 0, shows = 0, destroyed = 0;
    };

    explicit ScriptedAds(AdScript script, Delivery delivery = Delivery::Manual);
    ~ScriptedAds() override;

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<engine::ads::RewardedAd> MakeRewardedAd(std::string_view unitId) override;
    std::shared_ptr<engine::ads::InterstitialAd> MakeInterstitialAd(std::string_view unitId) override;

    // Delivery::Manual: raises every answer that is due, on the calling thread; returns how many ran.
    // Delivery::Thread: does nothing.
    size_t DeliverPending();
    // Delivery::Thread: waits until the service's thread has raised every answer due so far.
    void WaitUntilDelivered();

    Calls rewardedCalls() const;
    Calls interstitialCalls() const;
    // Every ad made so far, oldest first (a test may raise events on them itself).
    std::vector<std::shared_ptr<engine::ads::RewardedAd>> rewardedAds() const;
    std::vector<std::shared_ptr<engine::ads::InterstitialAd>> interstitialAds() const;

  private:
    class Rewarded;
    class Interstitial;
    struct Steps {
        std::deque<AdScript::Entry> loads, shows;
    };

    // Called by the ads, on the main thread.
    void Load(Rewarded& ad);
    void Load(Interstitial& ad);
    void Show(Rewarded& ad);
    void Show(Interstitial& ad);
    void Destroyed();
    void Enqueue(std::function<void()> answer);
    void RunThread();

    Delivery delivery_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> due_;
    bool busy_ = false, stopping_ = false;
    Steps rewardedSteps_, interstitialSteps_;
    Calls rewardedCalls_, interstitialCalls_;
    std::vector<std::shared_ptr<Rewarded>> rewardedAds_;
    std::vector<std::shared_ptr<Interstitial>> interstitialAds_;
    std::thread thread_;  // last: started once everything above is set up
};

}  // namespace platform::headless
