#pragma once
// The advertising service as the game uses it: rewarded and interstitial ads made for a unit id, loaded with
// a request, asked whether they are loaded, shown, and telling what happened through their events.
//
// A backend puts a real ad SDK behind this in one file: it derives from AdService, RewardedAd and
// InterstitialAd, forwards the calls, and raises the events below from the SDK's callbacks.
//
// Threads: the game calls every operation on the main thread. Events may be raised on any thread (the SDK's
// own, a loader's); their handlers run on that thread, so a game handler only hands the event on to the
// main thread (engine/ads/main_thread_queue.h). IsLoaded is asked on the main thread while a load may finish
// on another one: implementations answer it thread-safely.
//
// Ownership: ads are shared, because an SDK thread may still be raising an event of an ad that the game has
// just dropped. The service outlives every ad it made.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ads {

// A multicast event that any thread may raise while the main thread joins and leaves it. A listener is named
// by an address of its own (usually itself); Leave removes that listener's last joining. Raising takes a
// snapshot and calls the handlers outside the lock, so a handler may join or leave; a handler that leaves
// while another thread raises may still be called once by that raise.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    void Join(const void* listener, Handler handler) {
        auto entry = std::make_shared<const Entry>(Entry{listener, std::move(handler)});
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    void Leave(const void* listener) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->listener != listener) continue;
            entries_.erase(std::next(it).base());
            return;
        }
    }
    void Raise(Args... args) const {
        std::vector<std::shared_ptr<const Entry>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& e : snapshot)
            e->handler(args...);
    }
    size_t ListenerCount() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

  private:
    struct Entry {
        const void* listener;
        Handler handler;
    };
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Entry>> entries_;
};

// The options of a load; the game asks for none, and makes a fresh request for each load.
struct AdRequest {};
inline AdRequest MakeDefaultRequest() {
    return {};
}

// Why a load failed, as text, or none when the service gave no reason.
using LoadError = std::optional<std::string>;

// A full-screen ad that the player may watch to the end for a reward. After Show, the opening event, then
// the earned-reward event (if the player watched long enough) and the closed event follow; or the
// failed-to-show event alone.
class RewardedAd {
  public:
    RewardedAd() = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;
    virtual ~RewardedAd() = default;

    // Starts a load; its outcome arrives later as OnAdLoaded or OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const LoadError&> OnAdFailedToLoad;
    AdEvent<> OnAdFailedToShow;
    AdEvent<> OnUserEarnedReward;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
};

// A full-screen ad shown between screens. After Show, the opening and then the closed event follow.
class InterstitialAd {
  public:
    InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    virtual ~InterstitialAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Releases what the ad holds; it loads and shows nothing afterwards.
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const LoadError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
};

class AdService {
  public:
    AdService() = default;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;
    virtual ~AdService() = default;

    // Sets the service up; `onComplete` runs once it is ready, on any thread.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // A new ad, not loaded, for the ad unit `unitId`.
    virtual std::shared_ptr<RewardedAd> MakeRewardedAd(std::string_view unitId) = 0;
    virtual std::shared_ptr<InterstitialAd> MakeInterstitialAd(std::string_view unitId) = 0;
};

// The service of this process, or none: the game then shows no ads. The owner keeps it alive for as long
// as it is current and until every world that used it is gone.
void SetCurrentService(AdService* service);
AdService* CurrentService();

}  // namespace engine::ads
