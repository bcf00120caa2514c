#pragma once
// The one reader of a stored choice from a list (the car, the track).
#include <cstddef>

namespace Racing::UI::StoredProgress {

// The int stored under `key` when it lies inside a list of `count`, else 0 with a warning that names the key
// and the value. A store without the key and an empty list read 0 quietly: nothing was chosen from nothing.
int ReadIndex(const char* key, size_t count);

}  // namespace Racing::UI::StoredProgress
