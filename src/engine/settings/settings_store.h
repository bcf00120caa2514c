#pragma once
// The key-value settings store: integers and floats by text key that outlast the program, kept in a
// storage (settings_storage.h): the desktop's SQLite file in the player's data folder, the browser's local
// storage, or none, for a store that lives in memory only.
//
// Contract:
// - Opening never fails. A storage that cannot be used yields a store that runs on defaults in memory for
//   the session (IsPersistent() is false), after one warning that names the place and the fault. A damaged
//   file is renamed aside (never deleted or overwritten) and a fresh file takes its place; a locked,
//   read-only or newer file is left exactly as it was.
// - Reads come from an in-memory copy: they never touch the disk and do not allocate.
// - Every Set/Delete is written through before it returns (on the desktop one autocommit statement in
//   write-ahead logging, synchronous=NORMAL), so it survives the program's crash or kill at any moment (a
//   power cut may undo the last commits, never damage the file: see sqlite_settings_storage.cpp); inside a
//   Batch, the batch's changes are written through together, all or none, when the outermost Batch ends. A
//   Set that gives a key the value the storage already holds writes nothing. If the storage refuses a write
//   (a full disk, a file-size limit: Open ignores SIGXFSZ so that such a write fails rather than ending the
//   program; another program holding the file), the change is kept in memory for the session and one
//   warning is logged until a write succeeds again. Such a change is not given up: every value and removal
//   the storage does not hold yet goes with the next write, with the end of a batch, and with the store's
//   end, so one refused while another program held the file for a moment (a backup tool, a second copy of
//   the game) reaches the file after all. A key given a new value since its refused removal gets the value.
// - A key holds one kind of value. Reading it as the other kind gives the default, as does a missing key.
// - Not thread-safe: use one store from one thread (the game's main loop).
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/settings/settings_storage.h"

namespace engine {

class SettingsStore {
  public:
    // The schema this build writes, kept in the SQLite file's PRAGMA user_version. A file with a higher
    // number is left alone.
    static constexpr int kSchemaVersion = 1;

    // A store over the SQLite file `file` (its folder is created if missing), or an in-memory one if that
    // fails. Desktop builds only (sqlite_settings_storage.cpp); the browser makes its store over its own
    // storage with Over.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    // A store over `storage`, which has been opened for `place` (named in messages); a null storage gives a
    // store that lives in memory.
    static std::unique_ptr<SettingsStore> Over(std::filesystem::path place,
                                               std::unique_ptr<SettingsStorage> storage);
    // A store that only lives in memory, for tools, tests and headless runs without a data folder.
    static std::unique_ptr<SettingsStore> InMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    // NaN cannot be stored; it is refused with a warning and the old value stays.
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Groups the writes made while it lives into one commit (one sync), made when the outermost Batch on
    // the store ends: several values the game changes together cost one sync, not one each. Reads see
    // every change at once, as always.
    class Batch {
      public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        SettingsStore& store_;
    };

    // True when changes go to a storage; false when the store runs on defaults in memory.
    bool IsPersistent() const { return storage_ != nullptr; }
    // The place this store was opened for (empty for InMemory()), also when it fell back to memory.
    const std::filesystem::path& Path() const { return path_; }

  private:
    struct Value : SettingValue {
        bool stored = false;  // the storage holds this value (else its key is in unsaved_)
        // Floats by their bits: -0.0 is not 0.0 to the storage.
        bool Same(const SettingValue& o) const {
            return kind == o.kind && (kind == Kind::Int ? i == o.i : std::memcmp(&f, &o.f, sizeof f) == 0);
        }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    // What a write was, for the warning when it is refused.
    enum class Change { Set, Removal, RemovalOfAll, WriteBack, Batch };

    SettingsStore(std::filesystem::path path, std::unique_ptr<SettingsStorage> storage);
    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, SettingValue value);
    // Hands the storage every change it does not hold yet, unless a Batch is open.
    void Save(Change change, std::string_view key);
    static void DropKey(std::vector<std::string>& keys, std::string_view key);

    std::filesystem::path path_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    std::unique_ptr<SettingsStorage> storage_;
    // What the storage does not hold yet: the keys of values not stored, keys removed since they were
    // stored (none of which has a value), and whether every key was removed (then no value is stored).
    std::vector<std::string> unsaved_;
    std::vector<std::string> removed_;
    bool removedAll_ = false;
    std::vector<SettingChange> commit_;  // reused by each commit
    int batchDepth_ = 0;
    bool refusing_ = false;  // the last commit was refused (and reported)
};

namespace settings {

// Makes `store` the one that game code reads through Current(); the caller keeps it alive until it is
// replaced. Use(nullptr) goes back to the built-in in-memory store.
void Use(SettingsStore* store);
// The store in use: the last one given to Use, else an in-memory store, so tests and tools need no file.
SettingsStore& Current();

}  // namespace settings
}  // namespace engine
