#pragma once
// A point of a lane path and the index arithmetic on closed lanes.
//
// A lane is a closed list in driving order: the point after the last is the first. At run time each
// checkpoint is one shared object owned by the level; lists hand out references, never copies, and the
// record has no equality of its own (identity is the key of the road-object map).
#include <vector>

#include "engine/math/math.h"

namespace Racing {

struct Checkpoint {
    engine::Vec3 position{0};  // world units
    engine::Vec3 normal{0};    // the road surface's up direction, unit length in stored lanes

    // The index `offset` steps (negative: backward) from `id` on the closed lane `chpts`. Only one wrap
    // is made: the caller keeps id in 0..n-1 and |offset| <= n. Reads only the count of `chpts`.
    static int GetCheckpointByOffset(const std::vector<Checkpoint>& chpts, int id, int offset);

    // Steps between two indices the shorter way round the closed lane: in 0..n/2 for indices in range,
    // symmetric in its arguments. Reads only the count of `chpts`.
    static int GetOffsetCycled(const std::vector<Checkpoint>& chpts, int idTarget, int id);
};

using Lane = std::vector<Checkpoint>;

}  // namespace Racing
