#pragma once
// The player's settings as the settings panel reads and writes them, each under its key of
// racing/ui/stored_progress.h. Every change is stored at once (the store makes each write durable) and then
// announced once through OnSettingsChanged, the one place the rest of the game hears of it: the sound side
// reads the volume keys there, the race display the reduced-motion key.
#include <functional>

#include "engine/core/event.h"

namespace Racing::UI {

struct PlayerSettings {
    static inline engine::Event<> OnSettingsChanged{"PlayerSettings.OnSettingsChanged"};

    static constexpr int kTextSizes[] = {100, 130, 160};  // percent
    static constexpr float kVolumeStep = 0.1f;

    float musicVolume = 1;  // 0..1
    float effectsVolume = 1;
    bool muted = false;
    bool reducedMotion = false;  // as it applies now: the stored choice, else the system's
    int textSize = 100;          // one of kTextSizes
    bool vibration = true;
    bool ghost = true;
    bool showFps = false;
    bool adsOff = false;

    // The settings in the current store; values out of range read as the nearest allowed one.
    static PlayerSettings Load();
    // Stores every field and announces the change. Reduced motion is stored once it differs from the
    // system's wish; from then on it no longer follows the system.
    void Save() const;

    // The system's wish for reduced motion (the browser's prefers-reduced-motion), followed until the player
    // chooses; false where the system tells nothing.
    static void SetSystemReducedMotion(bool reduced);
    // Whether less motion applies now: the stored choice, else the system's wish. One store read.
    static bool ReducedMotionNow();
    // Sets the interface's text scale from the stored text size.
    static void ApplyTextSize();
    // Forgets the player's progress (unlocks and the play that earns them, choices, best time, the first
    // race's hint) and keeps the settings. RacesStarted stays: the ads' cap counts the player, not progress.
    // Then `forgetKeptRuns` (set by the content, which knows the data folder) deletes the kept best runs.
    static void ResetProgress();
    static inline std::function<void()> forgetKeptRuns;
};

}  // namespace Racing::UI
