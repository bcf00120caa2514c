#pragma once
// Whether less motion applies now (the stored ReducedMotion setting, else the system's wish, as the settings
// panel shows it): the race display's pops, shakes, pulses and count-ups then stay still or short. Read when
// an effect runs, so a change applies at once.
#include "racing/ui/player_settings.h"

namespace Racing::Effects {

inline bool ReducedMotion() {
    return UI::PlayerSettings::ReducedMotionNow();
}

}  // namespace Racing::Effects
