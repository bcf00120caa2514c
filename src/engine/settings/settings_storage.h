#pragma once
// Where a SettingsStore keeps its values between runs: a SQLite file on the desktop
// (sqlite_settings_storage.cpp), the page's local storage in the browser (platform/web). A storage only
// loads and writes; the store keeps the values in memory, groups changes into batches, writes again what
// a storage refused, and decides when a refusal is worth a warning.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SettingValue {
    enum class Kind : int { Int = 1, Float = 2 };  // the numbers the stored forms use
    Kind kind = Kind::Int;
    int i = 0;    // when kind is Int
    float f = 0;  // when kind is Float (never NaN)
};

struct StoredSetting {
    std::string key;
    SettingValue value;
};

// One change of a commit: the key's new value, or its removal when `value` is null.
struct SettingChange {
    std::string_view key;
    const SettingValue* value;
};

class SettingsStorage {
  public:
    virtual ~SettingsStorage() = default;

    struct Loaded {
        std::vector<StoredSetting> values;
        // The storage held damage that it has set aside: every value loaded is to be written back at once.
        bool writeBack = false;
    };
    // Every value the storage holds, once, when a store is made over it.
    virtual Loaded LoadAll() = 0;

    // Makes all of these changes or none: first the removal of every key when `removeAll`, then `changes`
    // in order (no key twice). When the storage refuses, it is left as it was, `why` says why, and the
    // result is false.
    virtual bool Commit(bool removeAll, std::span<const SettingChange> changes, std::string& why) = 0;

    // Tells the player or the log that `what` ("setting \"BestResult\"", "settings") could not be saved
    // for `why`. The store calls it once for each run of refusals.
    virtual void ReportRefusal(std::string_view what, std::string_view why) = 0;
};

}  // namespace engine
