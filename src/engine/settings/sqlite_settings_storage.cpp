// The desktop's settings storage: one SQLite file in the player's data folder, table prefs(key, kind,
// value), in write-ahead logging with synchronous=NORMAL; and SettingsStore::Open, which makes a store over
// it.
#include "engine/settings/settings_store.h"

#include <fcntl.h>  // AT_FDCWD
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <unistd.h>  // link, unlink

#include "engine/log/log.h"
#include "engine/settings/data_folder.h"
#include "engine/settings/settings_storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "settings";
// Long enough to ride out another connection's short write, short enough not to stall the game's start.
constexpr int kBusyTimeoutMs = 200;

enum class Fault { None, Damaged, Locked, ReadOnly, Newer, Unavailable };

Fault Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Locked;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Fault::Damaged;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Fault::ReadOnly;
        default:
            return Fault::Unavailable;
    }
}

std::string ErrorText(sqlite3* db, int rc) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Runs `sql` (one or more statements without results).
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-row query; `onRow` sees each row. Returns SQLITE_OK or the failing code.
template <typename F>
int Query(sqlite3* db, const char* sql, F&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        onRow(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without no-replace renames: a hard link fails on an existing name, just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

// Moves a damaged store (and any journal files that belong to it) to <name>.damaged-<UTC time>[-N].
// The journals must go too: SQLite would delete or replay them against the fresh file.
fs::path MoveAside(const fs::path& file, std::error_code& ec) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    fs::path aside;
    int err = EEXIST;
    for (int n = 1; n <= 1000 && err == EEXIST; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        err = RenameNoReplace(file, aside);
    }
    if (err != 0) {
        ec = {err, std::generic_category()};
        return {};
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path sibling = file.string() + suffix;
        std::error_code ignored;
        if (!fs::exists(sibling, ignored)) continue;
        if (int e = RenameNoReplace(sibling, aside.string() + suffix)) ec = {e, std::generic_category()};
    }
    return aside;
}

// True when the store's file has been removed or replaced since it was opened: a write into the log then
// succeeds but reaches no file that a later session opens. (With the rollback journal SQLite noticed this
// itself, when it made each commit's journal.)
bool FileMoved(sqlite3* db) {
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}
constexpr const char* kMoved = "the file has been removed or replaced";

// True when `prefs` has the columns this build reads, in order, with `key` as the primary key.
bool PrefsTableLooksRight(sqlite3* db) {
    struct Column {
        std::string name;
        int pk;
    };
    std::vector<Column> columns;
    const int rc = Query(db, "SELECT name, pk FROM pragma_table_info('prefs')", [&](sqlite3_stmt* s) {
        columns.push_back({ColumnText(s, 0), sqlite3_column_int(s, 1)});
    });
    return rc == SQLITE_OK && columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 &&
           columns[1].name == "kind" && columns[2].name == "value";
}

// A write past the process's file-size limit raises SIGXFSZ, whose default action ends the program. With the
// signal ignored the write fails with EFBIG instead, which the store handles like a full disk. A handler the
// host program installed itself is left alone.
void IgnoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Binds `key` as text. SQLite takes an int length; a key too long for that cannot be stored.
bool BindKey(sqlite3_stmt* stmt, std::string_view key) {
    if (key.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

struct Attached;
Attached Attach(const fs::path& file);

class SqliteStorage final : public SettingsStorage {
  public:
    explicit SqliteStorage(fs::path file) : file_(std::move(file)) {}

    Loaded LoadAll() override { return {std::move(loaded_), false}; }
    bool Commit(bool removeAll, std::span<const SettingChange> changes, std::string& why) override;
    void ReportRefusal(std::string_view what, std::string_view why) override {
        log::Warning(kTag, "cannot save " + std::string(what) + " to " + file_.string() + " (" +
                               std::string(why) + "); keeping changes in memory for this session");
    }

  private:
    friend Attached Attach(const fs::path& file);
    // Runs a prepared write statement once (unless its key could not be bound) and resets it.
    int Run(sqlite3_stmt* stmt, bool bound, std::string& why);

    fs::path file_;
    std::vector<StoredSetting> loaded_;  // what the file held when it was opened, until LoadAll
    // Members are destroyed in reverse order, so the statements are finalized before the connection closes.
    Db db_;
    Stmt upsert_;
    Stmt erase_;
    Stmt eraseAll_;
};

// The outcome of trying to use a file: an open, checked storage with its contents, or the reason why not.
struct Attached {
    Fault fault = Fault::None;
    std::string detail;
    std::unique_ptr<SqliteStorage> storage;

    Attached&& Fail(Fault f, std::string why) {
        fault = f;
        detail = std::move(why);
        storage.reset();
        return std::move(*this);
    }
};

int SqliteStorage::Run(sqlite3_stmt* stmt, bool bound, std::string& why) {
    // Stepping with a key left unbound would store a NULL key, so an unbindable key is a failed write.
    const int rc = bound ? sqlite3_step(stmt) : SQLITE_TOOBIG;
    if (rc != SQLITE_DONE) why = bound ? sqlite3_errmsg(db_.get()) : "key too long";
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

bool SqliteStorage::Commit(bool removeAll, std::span<const SettingChange> changes, std::string& why) {
    const std::size_t count = changes.size() + (removeAll ? 1 : 0);
    if (count == 0) return true;
    sqlite3* db = db_.get();
    // One change is one autocommit statement; more go in one transaction, so that they cost one sync.
    const bool transaction = count > 1;
    if (transaction && Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    int rc = removeAll ? Run(eraseAll_.get(), true, why) : SQLITE_DONE;
    for (const SettingChange& c : changes) {
        if (rc != SQLITE_DONE) break;
        if (c.value == nullptr) {
            rc = Run(erase_.get(), BindKey(erase_.get(), c.key), why);
            continue;
        }
        sqlite3_stmt* s = upsert_.get();
        const bool bound = BindKey(s, c.key);
        sqlite3_bind_int(s, 2, static_cast<int>(c.value->kind));
        if (c.value->kind == SettingValue::Kind::Int)
            sqlite3_bind_int(s, 3, c.value->i);
        else
            sqlite3_bind_double(s, 3, c.value->f);
        rc = Run(s, bound, why);
    }
    if (transaction) {
        if (rc == SQLITE_DONE && (rc = Exec(db, "COMMIT")) == SQLITE_OK) rc = SQLITE_DONE;
        if (rc != SQLITE_DONE) {
            if (why.empty()) why = sqlite3_errmsg(db);
            // A failed write (a full disk, an I/O error) can roll the transaction back by itself.
            if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
        }
    }
    if (rc == SQLITE_DONE && FileMoved(db)) {
        why = kMoved;
        return false;
    }
    return rc == SQLITE_DONE;
}

Attached Attach(const fs::path& file) {
    Attached a;
    a.storage = std::make_unique<SqliteStorage>(file);
    SqliteStorage& storage = *a.storage;
    if (std::error_code ec = MakeFolder(file.parent_path()))
        return a.Fail(Fault::Unavailable, "its folder cannot be created: " + ec.message());

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    storage.db_.reset(raw);
    if (rc != SQLITE_OK) return a.Fail(Classify(rc), ErrorText(raw, rc));
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Reading the header tells a foreign or garbled file (NOTADB) and a lock held by someone else (BUSY).
    int version = 0;
    rc = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return a.Fail(Classify(rc), ErrorText(db, rc));
    if (version > SettingsStore::kSchemaVersion)
        return a.Fail(Fault::Newer, "it comes from a newer version of the game (schema " +
                                        std::to_string(version) + ", this build reads up to " +
                                        std::to_string(SettingsStore::kSchemaVersion) + ")");
    if (version < 0) return a.Fail(Fault::Damaged, "unknown schema number " + std::to_string(version));

    std::string check;
    // The full check, not the quick one: a key index that disagrees with its table passes the quick check,
    // and then every later write fails as malformed, session after session. The file is a few pages long.
    rc = Query(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return a.Fail(Classify(rc), ErrorText(db, rc));
    if (check != "ok") return a.Fail(Fault::Damaged, "integrity check failed: " + check);

    int tables = 0;
    bool hasPrefs = false;
    rc = Query(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        [&](sqlite3_stmt* s) {
            ++tables;
            hasPrefs = hasPrefs || ColumnText(s, 0) == "prefs";
        });
    if (rc != SQLITE_OK) return a.Fail(Classify(rc), ErrorText(db, rc));
    const bool fresh = version == 0 && tables == 0;
    if (version == 0 && !fresh) return a.Fail(Fault::Damaged, "it is a database of some other kind");
    if (!fresh && (!hasPrefs || !PrefsTableLooksRight(db)))
        return a.Fail(Fault::Damaged, "its settings table is missing or malformed");

    if (sqlite3_db_readonly(db, "main") == 1) return a.Fail(Fault::ReadOnly, "the file is read-only");
    // Only a file that has passed every check above is changed, here first: to write-ahead logging, with
    // synchronous = NORMAL. What the store promises is that a value whose Set has returned survives the
    // program ending at any moment, killed included. A commit appends its pages to settings.db-wal with a
    // write(), and once that returns the pages are the system's, not the process's: a kill a moment later
    // loses nothing, so the commit needs no sync for that promise, and a kill inside a commit leaves it whole
    // in the log or not there. Only a power cut can undo commits, and in this mode it undoes the last ones
    // and never damages the file: the log is replayed up to its last whole commit, and the file itself is
    // written only by checkpoints, which sync the log before and the file after. So nothing syncs in a
    // session but the checkpoint that folds the log back once it reaches kLogPages (two syncs). Closing does
    // not fold it back: the log stays beside the file between sessions (a copy of the store is settings.db
    // with settings.db-wal), so a session's start and end pay no sync. Where the log cannot be had (no
    // shared memory on the file system), the rollback journal stays, which syncs each commit.
    constexpr const char* kLogPages = "PRAGMA wal_autocheckpoint = 256";
    // Set before the first write: set inside the check's transaction below, it did not hold for the
    // session's commits, each of which then synced the log.
    Exec(db, fresh ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
    if (fresh) {
        // Made without syncs, as a commit is: a kill leaves it empty or whole.
        Exec(db, "PRAGMA journal_mode = WAL");
        rc = Exec(db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);"
                  "PRAGMA user_version = 1;"
                  "COMMIT;");
    } else {
        Exec(db, "PRAGMA journal_mode = WAL");
        // A write that is rolled back: proves now, not at the first Set, that the file and its folder (where
        // the log goes) can be written, without changing a byte of the file.
        rc = Exec(db, "BEGIN IMMEDIATE; PRAGMA user_version = 1;");
    }
    if (fresh) Exec(db, "PRAGMA synchronous = NORMAL");
    Exec(db, kLogPages);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        std::string why = ErrorText(db, rc);
        Exec(db, "ROLLBACK");
        return a.Fail(primary == SQLITE_BUSY ? Fault::Locked : Fault::ReadOnly,
                      "it cannot be written: " + why);
    }
    if (!fresh) Exec(db, "ROLLBACK");
    // Closing leaves the log as it is (see above). Only a store in use: a file refused above is closed as
    // any connection closes, which takes away a log that the attempt made beside it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto prepare = [&](const char* sql, Stmt& out) {
        sqlite3_stmt* stmt = nullptr;
        const int r = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return r;
    };
    if ((rc =
             prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", storage.upsert_)) ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", storage.erase_)) ||
        (rc = prepare("DELETE FROM prefs", storage.eraseAll_)))
        return a.Fail(Classify(rc), ErrorText(db, rc));

    // Rows this build cannot read (edited by hand, or a bug elsewhere) are skipped but stay in the file.
    int unreadable = 0;
    std::string firstUnreadable;
    rc = Query(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* s) {
        const int kind = sqlite3_column_int(s, 1);
        const int type = sqlite3_column_type(s, 2);
        const bool textKey = sqlite3_column_type(s, 0) == SQLITE_TEXT;
        SettingValue v;
        bool ok = false;
        if (textKey && kind == static_cast<int>(SettingValue::Kind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(s, 2);
            ok = n >= INT_MIN && n <= INT_MAX;
            v.i = static_cast<int>(n);
        } else if (textKey && kind == static_cast<int>(SettingValue::Kind::Float) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            const double d = sqlite3_column_double(s, 2);
            ok = std::isinf(d) || std::fabs(d) <= FLT_MAX;
            v = {SettingValue::Kind::Float, 0, ok ? static_cast<float>(d) : 0.0f};
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        if (ok) {
            storage.loaded_.push_back({std::move(key), v});
        } else if (unreadable++ == 0) {
            firstUnreadable = std::move(key);
        }
    });
    if (rc != SQLITE_OK) return a.Fail(Classify(rc), ErrorText(db, rc));
    if (unreadable > 0)
        log::Warning(kTag, "settings file " + file.string() + " has " + std::to_string(unreadable) +
                               " unreadable entries (first: \"" + firstUnreadable +
                               "\"); they are ignored and left in the file");
    return a;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
    IgnoreFileSizeSignal();
    const std::string name = "settings file " + file.string();
    const std::string inMemory = "; running on defaults this session";
    const std::string untouched = inMemory + " and leaving the file untouched";

    Attached a = Attach(file);
    switch (a.fault) {
        case Fault::None:
            break;
        case Fault::Locked:
            log::Warning(kTag, name + " is in use by another program (" + a.detail + ")" + untouched);
            break;
        case Fault::ReadOnly:
            log::Warning(kTag, name + " cannot be used: " + a.detail + untouched);
            break;
        case Fault::Newer:
            log::Warning(kTag, name + " is kept as it is: " + a.detail + inMemory);
            break;
        case Fault::Unavailable:
            log::Warning(kTag, name + " cannot be opened (" + a.detail + ")" + inMemory);
            break;
        case Fault::Damaged: {
            const std::string damaged = name + " is damaged (" + a.detail + ")";
            std::error_code ec;
            const fs::path aside = MoveAside(file, ec);
            if (aside.empty()) {
                log::Warning(kTag, damaged + " and cannot be moved aside (" + ec.message() + ")" + untouched);
                break;
            }
            const std::string kept = damaged + "; kept it as " + aside.string();
            if (ec) {
                log::Warning(kTag,
                             kept + ", but its journal cannot be moved (" + ec.message() + ")" + inMemory);
                break;
            }
            a = Attach(file);
            if (a.fault == Fault::None)
                log::Warning(kTag, kept + " and started a fresh one with defaults");
            else
                log::Warning(kTag, kept + ", but a fresh one cannot be made (" + a.detail + ")" + inMemory);
            break;
        }
    }
    return Over(file, std::move(a.storage));
}

}  // namespace engine
