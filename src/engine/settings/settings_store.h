#pragma once
// The key-value settings store: integers and floats by text key that outlast the program, kept in one SQLite
// file in the player's data folder.
//
// Contract:
// - Opening never fails. A file that cannot be used yields a store that runs on defaults in memory for the
//   session (IsPersistent() is false), after one warning that names the file and the fault. A damaged file is
//   renamed aside (never deleted or overwritten) and a fresh file takes its place; a locked, read-only or
//   newer file is left exactly as it was.
// - Reads come from an in-memory copy: they never touch the disk and do not allocate.
// - Every Set/Delete is written through before it returns (one autocommit statement in write-ahead logging,
// synchronous=FULL), so it
//   survives a crash or power loss; inside a Batch, the batch's changes are written through together, in one
//   transaction, when the outermost Batch ends. A Set that gives a key the value the file already holds
//   writes nothing. If the disk refuses a write (full, or past the process's file-size limit: Open ignores
//   SIGXFSZ so that such a write fails rather than ending the program), the change is kept in memory for the
//   session and one warning is logged until a write succeeds again. Such a value is not given up: every
//   value the file does not hold yet is written again (in one transaction) after the next write that
//   succeeds, when a Batch ends, and when the store is destroyed, so a value refused while another program
//   held the file for a moment (a backup tool, a second copy of the game) reaches the file after all. A
//   refused removal (DeleteKey, DeleteAll) is made again on the same occasions, unless the key has been
//   given a new value since, which is then what the file gets.
// - A key holds one kind of value. Reading it as the other kind gives the default, as does a missing key.
// - Not thread-safe: use one store from one thread (the game's main loop).
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
  public:
    // The schema this build writes, kept in PRAGMA user_version. A file with a higher number is left alone.
    static constexpr int kSchemaVersion = 1;

    // A store backed by `file` (its folder is created if missing), or an in-memory one if that fails.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    // A store that only lives in memory, for tools and tests.
    static std::unique_ptr<SettingsStore> InMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    // NaN cannot be stored (SQLite would turn it into NULL); it is refused with a warning and the old value
    // stays.
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Groups the writes made while it lives into one transaction, committed (and synced once) when the
    // outermost Batch on the store ends: several values the game changes together cost one sync, not one
    // each. Reads see every change at once, as always.
    class Batch {
      public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        SettingsStore& store_;
    };

    // True when changes go to the file; false when the store runs on defaults in memory.
    bool IsPersistent() const { return db_ != nullptr; }
    // The file this store was opened for (empty for InMemory()), also when it fell back to memory.
    const std::filesystem::path& Path() const { return path_; }

  private:
    enum class Kind : int { Int = 1, Float = 2 };  // the `kind` column
    struct Value {
        Kind kind;
        int i;
        float f;
        bool stored = false;  // the file holds this value (a failed or uncommitted write leaves it false)
        // Floats by their bits: -0.0 is not 0.0 to the file.
        bool Same(const Value& o) const {
            return kind == o.kind && (kind == Kind::Int ? i == o.i : std::memcmp(&f, &o.f, sizeof f) == 0);
        }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    struct Attached;

    explicit SettingsStore(std::filesystem::path path);
    static Attached Attach(const std::filesystem::path& file);
    const Value* Find(std::string_view key) const;
    // Keeps `value` in memory; false when the key already held it and the file has it too (nothing to write).
    bool Put(std::string_view key, Value value);
    void Write(std::string_view key, const Value& value);
    void MarkStored(std::string_view key, bool stored);
    // Removes the key's row, or every row; a refused removal is kept to be made again.
    void Remove(std::string_view key);
    void RemoveAll();
    void MarkRemoved(std::string_view key, bool removed);
    void MarkRemovedAll(bool removed);
    void BeginBatch();
    void EndBatch();
    void DropLostTransaction();
    // Marks what the batch's transaction wrote and removed as stored, or as still to be saved.
    void SettleTransaction(bool committed);
    // Writes again every value the file does not hold (see the contract above); each backend has its own.
    void SaveUnsaved();
    void PrepareWrite();
    // Runs a prepared write statement once (unless its key could not be bound) and resets it; a failure is
    // reported once per run of failures. True when the statement ran.
    bool Run(sqlite3_stmt* stmt, bool bound, std::string_view what);

    std::filesystem::path path_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    bool writeFailing_ = false;
    int batchDepth_ = 0;
    bool batchBegun_ = false;                   // the outermost Batch has tried to open its transaction
    bool inTransaction_ = false;                // and did
    std::vector<std::string> pending_;          // keys written in that transaction, stored once it commits
    std::vector<std::string> pendingRemovals_;  // keys removed in that transaction
    bool pendingRemoveAll_ = false;             // and whether it removed every row
    // Removals the file may not have made yet (a key that has a value again needs none).
    std::unordered_set<std::string, KeyHash, std::equal_to<>> removalsUnsaved_;
    bool removeAllUnsaved_ = false;
    bool unsaved_ = false;        // some value's write was refused or rolled back since the last retry
    bool savingUnsaved_ = false;  // SaveUnsaved is running (its own writes do not start another)
    // Members are destroyed in reverse order, so the statements are finalized before the connection closes.
    Db db_;
    Stmt upsert_;
    Stmt erase_;
    Stmt eraseAll_;
};

namespace settings {

// Makes `store` the one that game code reads through Current(); the caller keeps it alive until it is
// replaced. Use(nullptr) goes back to the built-in in-memory store.
void Use(SettingsStore* store);
// The store in use: the last one given to Use, else an in-memory store, so tests and tools need no file.
SettingsStore& Current();

}  // namespace settings
}  // namespace engine
