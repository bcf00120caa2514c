#pragma once
// The short sounds: an obstacle's crash, the two pick-up chimes, a button's click, and the stings of the
// win and lose panels.
#include <string>
#include <vector>

#include "synth.h"

namespace synth {

struct Effect {
    std::string name;  // the file's stem
    Mix mix;
};

std::vector<Effect> GameEffects();

}  // namespace synth
