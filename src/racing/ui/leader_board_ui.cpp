#include "racing/ui/leader_board_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "engine/time/time.h"
#include "racing/names/random_name.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {
namespace {
constexpr engine::Rgba kRowColor{1, 1, 1, 1};
constexpr engine::Rgba kPlayerColor{0, 1, 0, 1};

// Largest first; a time that is not a number goes last, so the order stays strict.
bool Later(float a, float b) {
    return a > b || (std::isnan(b) && !std::isnan(a));
}

// The game clock cut to whole seconds, as a seed (0 for a clock that is not a usable number).
uint64_t ClockSeed() {
    const float t = engine::Time::time();
    // The negated test also catches a clock that is not a number, and the upper limit keeps the
    // cast within 64 bits.
    if (!(t >= 0) || t >= 1e18f) return 0;
    return static_cast<uint64_t>(t);
}
}  // namespace

void LeaderBoardUI::Refresh(float result, bool isWin) {
    engine::SettingsStore& store = engine::settings::Current();
    float best = store.GetFloat(StoredProgress::kBestResult, 0);
    if (!std::isfinite(best)) {
        // No race lasts for ever: a damaged value, which no result could beat. The next result replaces it.
        engine::log::Warning("UI", "the stored best result is not a finite time; it counts as none");
        best = 0;
    }
    if (result > best) {
        store.SetFloat(StoredProgress::kBestResult, result);
        best = result;
    }
    if (engine::ui::RichLabel* line = bestResTest.get())
        line->text = "You best result: " + GameUI::TimeToStringMMSS(best);

    const int n = static_cast<int>(texts.size());
    engine::Rng nameRand(ClockSeed());
    Utils::RandomName nameMaker(nameRand);
    const std::vector<std::string> names = nameMaker.RandomNames(n, 0, std::nullopt, std::nullopt);

    const int p = isWin ? 0 : engine::random::Range(1, 3);
    std::vector<float> times;
    times.reserve(texts.size());
    for (int i = 0; i < n; ++i) {
        float t =
            i < p ? result + engine::random::Range(2.0f, 35.0f) : result - engine::random::Range(3.0f, 30.0f);
        if (t <= 0) t = engine::random::Range(10.0f, 15.0f);
        times.push_back(t);
    }
    std::sort(times.begin(), times.end(), Later);

    for (int r = 0; r < n; ++r) {
        engine::ui::Label* row = texts[static_cast<size_t>(r)].get();
        if (!row) continue;
        row->color = kRowColor;
        if (r == p) {
            row->text = std::to_string(r + 1) + ". YOU: " + GameUI::TimeToStringMMSS(result);
            row->color = kPlayerColor;
        } else {
            row->text = std::to_string(r + 1) + ". " + names[static_cast<size_t>(r)] + ": " +
                        GameUI::TimeToStringMMSS(times[static_cast<size_t>(r)]);
        }
    }
}

void LeaderBoardUI::RemapReferences(engine::CloneMap& map) {
    map.Remap(bestResTest);
    map.RemapAll(texts);
}

}  // namespace Racing::UI
