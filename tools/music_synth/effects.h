#pragma once
// The contact sounds: an obstacle's crash, the two pick-up chimes and a button's click.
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
