/*
 * Fills a result panel's texts and counts its numbers up. Show keeps a copy of the result, sets
 * the reason and badge once and restarts the clock; Update then rewrites the summary with a
 * growing share until it reaches 1, after which it returns at once.
 */
#include "racing/ui/result_details.h"

#include <cstdio>

#include "engine/time/time.h"
#include "racing/effects/reduced_motion.h"

namespace Racing::UI {

std::string ResultDetails::Summary(const RaceResult& r, float share) {
    share = share > 0 ? (share < 1 ? share : 1) : 0;
    // The cast drops the fraction: 7 at a share of 0.5 shows as 3.
    auto part = [share](int value) { return static_cast<int>(static_cast<float>(value) * share); };
    char text[160];
    const int n = std::snprintf(text, sizeof text, "Score %d    Coins %d    Hearts %d    Speed %d",
                                part(r.scores), part(r.coins), part(r.hearts), part(r.speedPickups));
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

void ResultDetails::Show(const RaceResult& result) {
    shown_ = result;
    if (engine::ui::Label* l = reason.get()) l->text = result.reason;
    if (engine::GameObject* badge = newBest.get()) badge->SetActive(result.newBest);
    since_ = 0;
    counting_ = !Effects::ReducedMotion();
    if (engine::ui::Label* l = summary.get()) l->text = Summary(result, counting_ ? 0.0f : 1.0f);
}

void ResultDetails::Update() {
    if (!counting_) return;
    // Unscaled time keeps the count running when game time is slowed or stopped.
    since_ += engine::Time::unscaledDeltaTime();
    const float share = since_ / kCountUpSeconds;
    // The last step still writes the text below, where Summary cuts a share such as 1.02 to 1, so
    // the count ends on the full numbers.
    if (share >= 1) counting_ = false;
    if (engine::ui::Label* l = summary.get()) l->text = Summary(shown_, share);
}

void ResultDetails::RemapReferences(engine::CloneMap& map) {
    map.Remap(reason);
    map.Remap(summary);
    map.Remap(newBest);
}

}  // namespace Racing::UI
