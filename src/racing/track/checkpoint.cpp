/*
 * Wraps index steps and measures index distances on a closed lane, using only the list's size.
 */
#include "racing/track/checkpoint.h"

namespace Racing {

int Checkpoint::GetCheckpointByOffset(const std::vector<Checkpoint>& chpts, int id, int offset) {
    const int n = static_cast<int>(chpts.size());
    const int s = id + offset;
    if (s >= n) return s - n;
    if (s >= 0) return s;
    return s + n;
}

int Checkpoint::GetOffsetCycled(const std::vector<Checkpoint>& chpts, int idTarget, int id) {
    // With n = 10, indices 9 and 1 give d = 8 and the answer 2.
    const int n = static_cast<int>(chpts.size());
    const int d = idTarget > id ? idTarget - id : id - idTarget;
    return n - d < d ? n - d : d;
}

}  // namespace Racing
