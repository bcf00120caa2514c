/*
 * Moves the player's settings between the PlayerSettings struct and whichever settings store is
 * current, bringing volumes and text size into their allowed range both ways. The store holds the
 * state; the one value kept here is the system's wish for reduced motion, which counts until a
 * choice is stored. Save writes the keys first, then sets the text scale from them, then raises
 * the event, so listeners that read the store find the new values. ResetProgress deletes progress
 * keys only and raises no event.
 */
#include "racing/ui/player_settings.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text_scale.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

namespace keys = StoredProgress;

namespace {

std::atomic<bool> systemReducedMotion{false};

engine::SettingsStore& Store() {
    return engine::settings::Current();
}

float Volume(const char* key) {
    const float v = Store().GetFloat(key, 1);
    return v >= 0 && v <= 1 ? v : std::clamp(v, 0.0f, 1.0f);  // NaN is refused on write, so never read
}

// On a tie the earlier size wins, as the comparison is strict: 115 is 15 away from both 100 and
// 130 and gives 100, while 120 gives 130.
int NearestTextSize(int percent) {
    int best = PlayerSettings::kTextSizes[0];
    for (int size : PlayerSettings::kTextSizes)
        if (std::abs(size - percent) < std::abs(best - percent)) best = size;
    return best;
}

// The most cars and tracks the game may ever hold, for clearing their per-item keys.
constexpr int kMaxItems = 64;

}  // namespace

PlayerSettings PlayerSettings::Load() {
    PlayerSettings s;
    s.musicVolume = Volume(keys::kMusicVolume);
    s.effectsVolume = Volume(keys::kEffectsVolume);
    s.muted = Store().GetInt(keys::kMuted, 0) == 1;
    s.reducedMotion = ReducedMotionNow();
    s.textSize = NearestTextSize(Store().GetInt(keys::kTextSize, 100));
    s.vibration = Store().GetInt(keys::kVibration, 1) == 1;
    s.ghost = Store().GetInt(keys::kGhost, 1) == 1;
    s.showFps = Store().GetInt(keys::kShowFps, 0) == 1;
    s.adsOff = Store().GetInt(keys::kAdsOff, 0) == 1;
    return s;
}

void PlayerSettings::Save() const {
    {
        // The inner block destroys the batch before ApplyTextSize and the listeners run.
        const engine::SettingsStore::Batch together(Store());
        Store().SetFloat(keys::kMusicVolume, std::clamp(musicVolume, 0.0f, 1.0f));
        Store().SetFloat(keys::kEffectsVolume, std::clamp(effectsVolume, 0.0f, 1.0f));
        Store().SetInt(keys::kMuted, muted ? 1 : 0);
        // Reduced motion follows the system until the player's choice differs from it.
        if (Store().HasKey(keys::kReducedMotion) || reducedMotion != systemReducedMotion)
            Store().SetInt(keys::kReducedMotion, reducedMotion ? 1 : 0);
        Store().SetInt(keys::kTextSize, NearestTextSize(textSize));
        Store().SetInt(keys::kVibration, vibration ? 1 : 0);
        Store().SetInt(keys::kGhost, ghost ? 1 : 0);
        Store().SetInt(keys::kShowFps, showFps ? 1 : 0);
        Store().SetInt(keys::kAdsOff, adsOff ? 1 : 0);
    }
    ApplyTextSize();
    OnSettingsChanged.Raise();
}

bool PlayerSettings::ReducedMotionNow() {
    // -1 stands for an absent key, so a stored 0 keeps full motion even when the system asks for
    // less.
    const int stored = Store().GetInt(keys::kReducedMotion, -1);
    return stored < 0 ? systemReducedMotion.load() : stored == 1;
}

void PlayerSettings::SetSystemReducedMotion(bool reduced) {
    systemReducedMotion = reduced;
}

void PlayerSettings::ApplyTextSize() {
    engine::ui::SetTextScale(static_cast<float>(NearestTextSize(Store().GetInt(keys::kTextSize, 100))) / 100);
}

void PlayerSettings::ResetProgress() {
    const engine::SettingsStore::Batch together(Store());
    for (const char* key : {keys::kCurrentCarIndex, keys::kCurrentLevelIndex, keys::kGameComplete,
                            keys::kBestResult, keys::kLaneHintSeen})
        Store().DeleteKey(key);
    // The number of cars and tracks is not known here, so indices 0 to 63 are cleared for both; an
    // item numbered 64 or above would keep its keys.
    for (int i = 0; i < kMaxItems; ++i)
        for (const std::string& key :
             {keys::CarUnlockedKey(i), keys::TrackUnlockedKey(i), keys::CarFinishesKey(i),
              keys::TrackWinsKey(i), keys::TrackBestTimeKey(i), keys::TrackBestCarKey(i),
              keys::TrackBestDateKey(i)})
            Store().DeleteKey(key);
    // Calling an empty std::function throws, so a program that sets no callback has to skip this.
    if (forgetKeptRuns) forgetKeptRuns();
    engine::log::Info("UI", "progress reset");
}

}  // namespace Racing::UI
