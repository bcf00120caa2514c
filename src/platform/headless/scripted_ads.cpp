/*
 * Plays the part of an ad service whose answers come from a script. Parse turns text into steps,
 * the constructor sorts them into load and show queues for each kind of ad, and each LoadAd or
 * Show takes its steps from the queue that all ads of its kind share. The resulting events are
 * queued as closures and raised later, by the service's thread or by DeliverPending. One mutex
 * guards queues and counters; it is released while an answer runs, so handlers may call the ads
 * again. Ads keep a plain reference to the service, which must outlive their use.
 */
#include "platform/headless/scripted_ads.h"

#include <atomic>
#include <system_error>

namespace platform::headless {

namespace {

using Step = AdScript::Step;

// Strips spaces only; a tab or line break stays and makes the name unknown.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Splits at every `separator`; an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        // Without a separator `at` is npos, and substr then takes the whole rest. A trailing
        // separator gives a last empty piece, which the callers report as an error. The pieces are
        // views into `text`.
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

// Returns false so that a parser can fail in one statement. The message is dropped when `error` is
// null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = "ads script: " + std::move(text);
    return false;
}

bool ParseStep(std::string_view kind, std::string_view text, AdScript::Entry& out, std::string* error) {
    const bool rewarded = kind == "rewarded";
    const std::string_view name = Trim(text.substr(0, text.find(':')));
    if (text.find(':') != std::string_view::npos) {
        if (name != "failed")
            return Fail(error, "only 'failed' takes an error text, in '" + std::string(Trim(text)) + "'");
        // Everything after the first colon is kept as it stands, spaces and further colons
        // included: "failed:no fill: 3" gives "no fill: 3". A comma or semicolon cannot be part of
        // it, since Parse has already split there. "failed:" carries an empty text, while a bare
        // "failed" carries none.
        out = {Step::Failed, std::string(text.substr(text.find(':') + 1))};
        return true;
    }
    if (name == "loaded") {
        out = {Step::Loaded, {}};
    } else if (name == "failed") {
        out = {Step::Failed, std::nullopt};
    } else if (name == "closed") {
        out = {Step::Closed, {}};
    } else if (name == "reward" || name == "showfailed") {
        if (!rewarded) return Fail(error, "'" + std::string(name) + "' is a step of rewarded ads only");
        out = {name == "reward" ? Step::Reward : Step::ShowFailed, {}};
    } else {
        return Fail(error, "unknown step '" + std::string(name) + "' for " + std::string(kind) +
                               " ads (expected " +
                               (rewarded ? "loaded, failed[:TEXT], showfailed, reward or closed"
                                         : "loaded, failed[:TEXT] or closed") +
                               ")");
    }
    return true;
}

}  // namespace

// Gives a script or, at the first mistake, nullopt with the reason in `error`.
// "interstitial=loaded,closed;rewarded=" yields two interstitial steps and no rewarded ones.
std::optional<AdScript> AdScript::Parse(std::string_view text, std::string* error) {
    if (Trim(text).empty()) {
        Fail(error,
             "it is empty (expected e.g. \"interstitial=loaded,closed;rewarded=loaded,reward,closed\")");
        return std::nullopt;
    }
    AdScript script;
    bool seenInterstitial = false, seenRewarded = false;
    for (std::string_view section : Split(text, ';')) {
        const size_t equals = section.find('=');
        const std::string_view kind = Trim(section.substr(0, equals));
        if (equals == std::string_view::npos) {
            Fail(error, "'" + std::string(Trim(section)) + "' needs the form KIND=STEP,STEP,...");
            return std::nullopt;
        }
        if (kind != "interstitial" && kind != "rewarded") {
            Fail(error, "unknown ad kind '" + std::string(kind) + "' (expected interstitial or rewarded)");
            return std::nullopt;
        }
        // Marked before the steps are looked at, so a kind with an empty body also counts as
        // given.
        bool& seen = kind == "rewarded" ? seenRewarded : seenInterstitial;
        if (seen) {
            Fail(error, "'" + std::string(kind) + "' is given twice");
            return std::nullopt;
        }
        seen = true;
        std::vector<Entry>& steps = kind == "rewarded" ? script.rewarded : script.interstitial;
        const std::string_view body = section.substr(equals + 1);
        // Split would return one empty piece here, and ParseStep would refuse it as an unknown
        // step.
        if (Trim(body).empty()) continue;  // a kind that never answers
        for (std::string_view piece : Split(body, ',')) {
            Entry entry;
            if (!ParseStep(kind, piece, entry, error)) return std::nullopt;
            steps.push_back(std::move(entry));
        }
    }
    return script;
}

// --- the ads ---

class ScriptedAds::Rewarded final : public engine::ads::RewardedAd,
                                    public std::enable_shared_from_this<Rewarded> {
  public:
    explicit Rewarded(ScriptedAds& service) : service_(service) {}
    void LoadAd(const engine::ads::AdRequest&) override { service_.Load(*this); }
    bool IsLoaded() const override { return loaded; }
    void Show() override { service_.Show(*this); }
    // Atomic because an answer may set it on the service's thread while the game reads it on its
    // own.
    std::atomic<bool> loaded{false};

  private:
    ScriptedAds& service_;
};

// Unlike a rewarded ad it can be destroyed. From then on LoadAd and Show neither count as calls
// nor use up steps of the script, and answers still queued stay silent. Inheriting
// enable_shared_from_this lets a queued answer keep the ad alive, which requires it to be made by
// make_shared.
class ScriptedAds::Interstitial final : public engine::ads::InterstitialAd,
                                        public std::enable_shared_from_this<Interstitial> {
  public:
    explicit Interstitial(ScriptedAds& service) : service_(service) {}
    void LoadAd(const engine::ads::AdRequest&) override {
        if (!destroyed) service_.Load(*this);
    }
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        if (!destroyed) service_.Show(*this);
    }
    void Destroy() override {
        // The exchange lets one caller through, so repeated calls count as one.
        if (!destroyed.exchange(true)) service_.Destroyed();
    }
    std::atomic<bool> loaded{false}, destroyed{false};

  private:
    ScriptedAds& service_;
};

// --- the service ---

ScriptedAds::ScriptedAds(AdScript script, Delivery delivery) : delivery_(delivery) {
    // Loads and shows are separate queues, so the order between the two kinds of step is lost:
    // "loaded,reward,closed,failed" becomes loads {loaded, failed} and shows {reward, closed}.
    for (AdScript::Entry& e : script.rewarded)
        (e.step == Step::Loaded || e.step == Step::Failed ? rewardedSteps_.loads : rewardedSteps_.shows)
            .push_back(std::move(e));
    for (AdScript::Entry& e : script.interstitial)
        (e.step == Step::Loaded || e.step == Step::Failed ? interstitialSteps_.loads
                                                          : interstitialSteps_.shows)
            .push_back(std::move(e));
    if (delivery_ != Delivery::Thread) return;
    try {
        // Started last, when the queues are filled and all members exist.
        thread_ = std::thread([this] { RunThread(); });
    } catch (const std::system_error&) {
        delivery_ = Delivery::Manual;  // no thread to be had: the owner's DeliverPending calls raise them
    }
}

ScriptedAds::~ScriptedAds() {
    {
        // Set under the lock so that the thread cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for an answer that is still running; those left in the queue are dropped. The service
    // must not be destroyed from an answer on its own thread, as a thread cannot join itself.
    if (thread_.joinable()) thread_.join();
}

void ScriptedAds::Initialize(std::function<void()> onComplete) {
    // Goes through the queue like an ad's answer, so its order against loads and shows is the
    // order of the calls. An empty function would throw when run and is left out.
    if (onComplete) Enqueue(std::move(onComplete));
}

std::shared_ptr<engine::ads::RewardedAd> ScriptedAds::MakeRewardedAd(std::string_view /*unitId*/) {
    auto ad = std::make_shared<Rewarded>(*this);
    std::lock_guard lock(mutex_);
    ++rewardedCalls_.made;
    rewardedAds_.push_back(ad);
    return ad;
}

std::shared_ptr<engine::ads::InterstitialAd> ScriptedAds::MakeInterstitialAd(std::string_view /*unitId*/) {
    auto ad = std::make_shared<Interstitial>(*this);
    std::lock_guard lock(mutex_);
    ++interstitialCalls_.made;
    interstitialAds_.push_back(ad);
    return ad;
}

namespace {

// The next load step, if any is left.
std::optional<AdScript::Entry> TakeLoad(std::deque<AdScript::Entry>& loads) {
    // With the script used up a load gets no answer at all, neither loaded nor failed.
    if (loads.empty()) return std::nullopt;
    AdScript::Entry e = std::move(loads.front());
    loads.pop_front();
    return e;
}

// The steps of one show: a "showfailed" alone, or everything up to and including the next "closed".
std::vector<Step> TakeShow(std::deque<AdScript::Entry>& shows) {
    std::vector<Step> steps;
    if (!shows.empty() && shows.front().step == Step::ShowFailed) {
        shows.pop_front();
        return {Step::ShowFailed};
    }
    // A "showfailed" ends the run too and is left for the next show: "reward,showfailed" gives
    // {reward}, then {showfailed}. A run that ends without "closed" leaves the ad open.
    while (!shows.empty() && shows.front().step != Step::ShowFailed) {
        steps.push_back(shows.front().step);
        shows.pop_front();
        if (steps.back() == Step::Closed) break;
    }
    return steps;
}

template <class Ad>
void AnswerLoad(Ad& ad, const AdScript::Entry& e) {
    if (e.step == Step::Loaded) {
        // Set before the event, so a handler that asks IsLoaded already sees true.
        ad.loaded = true;
        ad.OnAdLoaded.Raise();
    } else {
        ad.loaded = false;
        ad.OnAdFailedToLoad.Raise(e.error);
    }
}

}  // namespace

void ScriptedAds::Load(Rewarded& ad) {
    std::optional<AdScript::Entry> step;
    {
        std::lock_guard lock(mutex_);
        ++rewardedCalls_.loads;
        // The step is taken when LoadAd is called, not when the answer runs, so steps go to ads in
        // the order of their calls. The lock ends with this block because Enqueue takes the same
        // mutex.
        step = TakeLoad(rewardedSteps_.loads);
    }
    if (step) Enqueue([ad = ad.shared_from_this(), e = std::move(*step)] { AnswerLoad(*ad, e); });
}

void ScriptedAds::Load(Interstitial& ad) {
    std::optional<AdScript::Entry> step;
    {
        std::lock_guard lock(mutex_);
        ++interstitialCalls_.loads;
        step = TakeLoad(interstitialSteps_.loads);
    }
    if (step)
        Enqueue([ad = ad.shared_from_this(), e = std::move(*step)] {
            // Tested again on delivery, since Destroy may come while the answer waits. The step is
            // used up all the same.
            if (!ad->destroyed) AnswerLoad(*ad, e);
        });
}

void ScriptedAds::Show(Rewarded& ad) {
    std::vector<Step> steps;
    {
        std::lock_guard lock(mutex_);
        ++rewardedCalls_.shows;
        steps = TakeShow(rewardedSteps_.shows);
    }
    // Cleared at once, ahead of the events. Show does not ask whether the ad was loaded: showing
    // one that was not takes steps just the same.
    ad.loaded = false;  // a shown ad is used up
    if (steps.empty()) return;
    Enqueue([ad = ad.shared_from_this(), steps] {
        // TakeShow hands out a failed show alone, so the first step decides. Otherwise the opening
        // is implied and not scripted: "reward,closed" raises opening, earned reward, closed.
        if (steps.front() == Step::ShowFailed) return ad->OnAdFailedToShow.Raise();
        ad->OnAdOpening.Raise();
        for (Step s : steps) {
            if (s == Step::Reward) ad->OnUserEarnedReward.Raise();
            if (s == Step::Closed) ad->OnAdClosed.Raise();
        }
    });
}

void ScriptedAds::Show(Interstitial& ad) {
    std::vector<Step> steps;
    {
        std::lock_guard lock(mutex_);
        ++interstitialCalls_.shows;
        steps = TakeShow(interstitialSteps_.shows);
    }
    ad.loaded = false;
    if (steps.empty()) return;
    Enqueue([ad = ad.shared_from_this(), steps] {
        // Tested once, ahead of the first event, not between opening and closed.
        if (ad->destroyed) return;
        ad->OnAdOpening.Raise();
        for (Step s : steps)
            if (s == Step::Closed) ad->OnAdClosed.Raise();
    });
}

void ScriptedAds::Destroyed() {
    std::lock_guard lock(mutex_);
    ++interstitialCalls_.destroyed;
}

// Answers run in the order they were queued. No handler is called from here, so a caller does not
// meet its own events inside LoadAd or Show.
void ScriptedAds::Enqueue(std::function<void()> answer) {
    {
        std::lock_guard lock(mutex_);
        due_.push_back(std::move(answer));
    }
    wake_.notify_one();
}

// Runs the queued answers on the calling thread and returns how many ran. Answers that handlers
// cause meanwhile are included: one that loads again from OnAdLoaded gets its next answer in this
// same call, until the script has no more load steps.
size_t ScriptedAds::DeliverPending() {
    if (delivery_ == Delivery::Thread) return 0;  // the service's thread raises them
    size_t ran = 0;
    for (;;) {
        std::function<void()> answer;
        {
            std::lock_guard lock(mutex_);
            if (due_.empty()) return ran;
            answer = std::move(due_.front());
            due_.pop_front();
        }
        // Run without the lock, as a handler may call LoadAd or Show, which need it.
        answer();
        ++ran;
    }
}

void ScriptedAds::RunThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !due_.empty(); });
        // Comes before the queue, so stopping wins over answers still due.
        if (stopping_) return;
        std::function<void()> answer = std::move(due_.front());
        due_.pop_front();
        // Between taking the last answer and finishing it due_ is already empty; this flag tells
        // WaitUntilDelivered that work is still under way.
        busy_ = true;
        lock.unlock();
        answer();
        // Drops the closure, and with it its hold on the ad, while unlocked and before the queue
        // is reported idle. What a destructor does then cannot run into the held mutex.
        answer = nullptr;
        lock.lock();
        busy_ = false;
        if (due_.empty()) idle_.notify_all();
    }
}

// Blocks until the thread has run all that is queued; in manual delivery it returns at once.
// Calling it from an answer would wait for that answer itself, as busy_ is still set.
void ScriptedAds::WaitUntilDelivered() {
    if (delivery_ != Delivery::Thread) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (due_.empty() && !busy_); });
}

// Returns a copy made under the lock, so the counts belong to one moment.
ScriptedAds::Calls ScriptedAds::rewardedCalls() const {
    std::lock_guard lock(mutex_);
    return rewardedCalls_;
}
ScriptedAds::Calls ScriptedAds::interstitialCalls() const {
    std::lock_guard lock(mutex_);
    return interstitialCalls_;
}

std::vector<std::shared_ptr<engine::ads::RewardedAd>> ScriptedAds::rewardedAds() const {
    std::lock_guard lock(mutex_);
    // A new list of base-class pointers: ads made later do not appear in it, and the caller can
    // walk it without the lock.
    return {rewardedAds_.begin(), rewardedAds_.end()};
}
std::vector<std::shared_ptr<engine::ads::InterstitialAd>> ScriptedAds::interstitialAds() const {
    std::lock_guard lock(mutex_);
    return {interstitialAds_.begin(), interstitialAds_.end()};
}

}  // namespace platform::headless
