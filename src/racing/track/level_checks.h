#pragma once
// The check of every invariant the race relies on in a level's lane data, run by the authoring tool before
// it writes a level and by the game when it reads one (ParseLevelData).
#include <string>

#include "racing/track/level_data.h"

namespace Racing {

// "" when the data meets the five lane invariants (see CheckLevelInvariants' messages), interpSteps in 2..100
// and the frame-rate rule; else one line: "<track>: invariant <k> (<words>): <lane> ... at index <i>
// (<detail>)".
std::string CheckLevelInvariants(const LevelData& data);

}  // namespace Racing
