/*
 * Reads a stored list index, falling back to 0 when it does not fit the list; the stored value
 * itself is left as it is.
 */
#include "racing/ui/stored_index.h"

#include <string>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace Racing::UI::StoredProgress {

int ReadIndex(const char* key, size_t count) {
    const int stored = engine::settings::Current().GetInt(key, 0);
    if (stored >= 0 && static_cast<size_t>(stored) < count) return stored;
    if (count > 0 || stored != 0)
        engine::log::Warning("Progress", std::string("stored ") + key + " " + std::to_string(stored) +
                                             " is outside the " + std::to_string(count) +
                                             " available; using 0");
    // For an empty list this 0 is no valid index either, so callers must check the list before
    // using it.
    return 0;
}

}  // namespace Racing::UI::StoredProgress
