#pragma once
// Whether the player asked for less motion (the stored ReducedMotion setting): the race display's pops,
// shakes, pulses and count-ups then stay still or short. Absent counts as off here (the browser's page
// stores what the system prefers before the game starts). Read when an effect runs, so a change applies at
// once.
#include "engine/settings/settings_store.h"
#include "racing/ui/stored_progress.h"

namespace Racing::Effects {

inline bool ReducedMotion() {
    return engine::settings::Current().GetInt(UI::StoredProgress::kReducedMotion, 0) == 1;
}

}  // namespace Racing::Effects
