/*
 * Counts race starts, race ends per car and wins per track in the settings store, and turns those
 * counts into unlocks. PlayRecord joins the UI's start signal for the first count and watches the
 * current screen for the others. When a race ends it raises the counts and then runs
 * StoreEarnedUnlocks, which asks the two progress functions about each locked item and writes 1
 * under the key of those that are done. The store is the shared state, so the order is count
 * first, judge second.
 */
#include "racing/ui/earned_unlocks.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

namespace keys = StoredProgress;

namespace {

engine::SettingsStore& Store() {
    return engine::settings::Current();
}

// The item before `index`, whose playing earns it (the first item earns itself: a rule still holds).
int Before(int index) {
    // Item 3 is earned through item 2; item 0 would give -1 and is held at 0.
    return std::max(0, index - 1);
}

void Count(const std::string& key) {
    Store().SetInt(key, Store().GetInt(key, 0) + 1);
}

}  // namespace

EarnProgress CarEarnProgress(const GameUI& ui, int car) {
    EarnProgress p;
    const int from = Before(car);
    p.need = kCarFinishesToEarn;
    // Five finishes against a need of three read as 3, so the progress never shows more than was
    // asked.
    p.have = std::min(p.need, Store().GetInt(keys::CarFinishesKey(from), 0));
    const auto& cars = ui.carInfos;
    const std::string name =
        static_cast<size_t>(from) < cars.size() ? cars[static_cast<size_t>(from)].name : "";
    p.task = "Finish races with the " + name;
    return p;
}

EarnProgress TrackEarnProgress(const GameUI& ui, int track) {
    EarnProgress p;
    const int from = Before(track);
    p.need = kTrackWinsToEarn;
    p.have = std::min(p.need, Store().GetInt(keys::TrackWinsKey(from), 0));
    const auto& tracks = ui.trackInfos;
    const std::string name =
        static_cast<size_t>(from) < tracks.size() ? tracks[static_cast<size_t>(from)].name : "";
    p.task = "Win a race on " + name;
    return p;
}

int StoreEarnedUnlocks(const GameUI& ui) {
    int stored = 0;
    for (size_t i = 0; i < ui.carInfos.size(); ++i) {
        const int car = static_cast<int>(i);
        // Skipping items already stored as 1 lets this run after each race without logging or
        // counting an unlock twice.
        if (!ui.carInfos[i].isRewarded || Store().GetInt(keys::CarUnlockedKey(car), 0) == 1) continue;
        if (!CarEarnProgress(ui, car).done()) continue;
        Store().SetInt(keys::CarUnlockedKey(car), 1);
        engine::log::Info("UI", "earned by playing: the " + ui.carInfos[i].name);
        ++stored;
    }
    for (size_t i = 0; i < ui.trackInfos.size(); ++i) {
        const int track = static_cast<int>(i);
        if (!ui.trackInfos[i].isRewarded || Store().GetInt(keys::TrackUnlockedKey(track), 0) == 1) continue;
        if (!TrackEarnProgress(ui, track).done()) continue;
        Store().SetInt(keys::TrackUnlockedKey(track), 1);
        engine::log::Info("UI", "earned by playing: " + ui.trackInfos[i].name);
        ++stored;
    }
    return stored;
}

void PlayRecord::Awake() {
    GameUI::OnStartGame.Join<&PlayRecord::OnRaceStarted>(this);
}

void PlayRecord::OnDestroy() {
    GameUI::OnStartGame.Leave<&PlayRecord::OnRaceStarted>(this);
}

void PlayRecord::OnRaceStarted() {
    Count(keys::kRacesStarted);
}

// A race's end shows as the win or the lose screen; the screen is read each frame, as the hint reads it.
void PlayRecord::Update() {
    const GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const Screen screen = ui->CurrentScreen();
    // A result screen stays up for many frames; only the change to it gets past this line.
    if (screen == screen_) return;
    const bool ended = screen == Screen::Win || screen == Screen::Lose;
    screen_ = screen;
    if (ended) OnRaceEnded(screen == Screen::Win);
}

void PlayRecord::OnRaceEnded(bool won) {
    const GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const engine::SettingsStore::Batch together(Store());
    Count(keys::CarFinishesKey(ui->selectedCarIndex));
    if (won) Count(keys::TrackWinsKey(ui->selectedTrackIndex));
    // Comes after the counts it reads: 2 stored finishes have just become 3, which earns the next
    // car now.
    StoreEarnedUnlocks(*ui);
}

}  // namespace Racing::UI
