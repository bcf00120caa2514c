// The settings store when the disk fails under it: every read, write, sync and lock of one write made to
// fail in turn through an SQLite file system of our own, and a write past the process's file-size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "support/faulty_vfs.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test_support::FileOp;

int SettingsWarnings() {
    int n = 0;
    for (const LogLine& l : log::Lines())
        n += l.level == LogLevel::Warning && l.tag == "settings";
    return n;
}

class SettingsStoreFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settings-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log::Clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(SettingsStoreFaultTest, AFailedReadWriteSyncOrLockLosesNothingCommittedAndIsReportedOnce) {
    log::SetEcho(false);
    for (const auto& [op, name] : {std::pair{FileOp::Read, "read"}, std::pair{FileOp::Write, "write"},
                                   std::pair{FileOp::Sync, "sync"}, std::pair{FileOp::Lock, "lock"}}) {
        int failed = 0;
        int k = 1;
        for (;; ++k) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(k));
            const fs::path file = dir_ / (std::string(name) + std::to_string(k) + ".db");
            {
                test_support::FaultyVfs vfs;
                auto store = SettingsStore::Open(file);
                ASSERT_TRUE(store->IsPersistent());
                store->SetInt("CurrentLevelIndex", 2);
                store->SetFloat("BestResult", 61.5f);
                log::Clear();

                vfs.Arm(op, k);
                store->SetInt("CurrentCarIndex", 3);
                vfs.Disarm();
                if (!vfs.Fired()) break;  // the write needs fewer than k of these
                failed += SettingsWarnings();
                EXPECT_LE(SettingsWarnings(), 1);
                // The game plays on from memory, and the next write goes through.
                EXPECT_EQ(store->GetInt("CurrentCarIndex"), 3);
                store->SetInt("IsCarBoth1", 1);
                EXPECT_LE(SettingsWarnings(), 1);
            }
            log::Clear();
            auto reopened = SettingsStore::Open(file);
            EXPECT_TRUE(reopened->IsPersistent());
            EXPECT_EQ(SettingsWarnings(), 0) << "the file reopens cleanly";
            EXPECT_EQ(reopened->GetInt("CurrentLevelIndex"), 2);
            EXPECT_EQ(reopened->GetFloat("BestResult"), 61.5f);
            EXPECT_EQ(reopened->GetInt("IsCarBoth1"), 1);
            const int car = reopened->GetInt("CurrentCarIndex", -1);
            EXPECT_TRUE(car == 3 || car == -1) << car;
        }
        // A write to the log reads nothing (its pages are in memory) and syncs nothing (only folding the log
        // back into the file does, below).
        if (op == FileOp::Read || op == FileOp::Sync) continue;
        EXPECT_GT(k, 1) << "a write " << name << "s at least once";
        EXPECT_GT(failed, 0) << "some failed " << name << " fails the write";
    }
    log::SetEcho(true);
}

TEST_F(SettingsStoreFaultTest, ABatchThatCannotBeCommittedLeavesNoneOfItInTheFile) {
    log::SetEcho(false);
    // A commit only writes: it syncs nothing.
    for (const auto& [op, name] : {std::pair{FileOp::Write, "write"}}) {
        SCOPED_TRACE(name);
        const fs::path file = dir_ / (std::string("batch-") + name + ".db");
        {
            test_support::FaultyVfs vfs;
            auto store = SettingsStore::Open(file);
            store->SetInt("CurrentLevelIndex", 1);
            log::Clear();
            {
                const SettingsStore::Batch batch(*store);
                store->SetInt("CurrentLevelIndex", 2);
                store->SetInt("CurrentCarIndex", 3);
                vfs.Arm(op, 1);  // the commit's first write or sync
            }
            vfs.Disarm();
            ASSERT_TRUE(vfs.Fired());
            EXPECT_EQ(SettingsWarnings(), 1);
            EXPECT_EQ(store->GetInt("CurrentLevelIndex"), 2) << "the game plays on from memory";
            {
                auto onDisk = SettingsStore::Open(file);
                EXPECT_EQ(onDisk->GetInt("CurrentLevelIndex"), 1) << "all of the batch or none of it";
                EXPECT_FALSE(onDisk->HasKey("CurrentCarIndex"));
            }
            // The values of the failed batch are written when they are set again, though memory has them.
            store->SetInt("CurrentLevelIndex", 2);
            store->SetInt("CurrentCarIndex", 3);
        }
        auto reopened = SettingsStore::Open(file);
        EXPECT_EQ(reopened->GetInt("CurrentLevelIndex"), 2);
        EXPECT_EQ(reopened->GetInt("CurrentCarIndex"), 3);
    }
    log::SetEcho(true);
}

// Another program (a backup tool, sqlite3 open on the file, a second copy of the game) holding the store's
// file with a write transaction, for longer than the store waits, until it lets go.
class OtherProgram {
  public:
    explicit OtherProgram(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK)
            holds_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProgram() { LetGo(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Holds() const { return holds_; }
    void LetGo() {
        if (holds_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        holds_ = false;
        sqlite3_close(std::exchange(db_, nullptr));
    }

  private:
    sqlite3* db_ = nullptr;
    bool holds_ = false;
};

// The occasions on which a change the store could not save goes to the file again once it can.
using StoreStep = void (*)(std::unique_ptr<SettingsStore>&);
const std::pair<const char*, StoreStep> kChances[] = {
    {"another write", [](std::unique_ptr<SettingsStore>& s) { s->SetInt("MusicVolume", 7); }},
    {"a batch's end", [](std::unique_ptr<SettingsStore>& s) { const SettingsStore::Batch batch(*s); }},
    {"the store's end", [](std::unique_ptr<SettingsStore>& s) { s.reset(); }},
};

// Another program holds the file just as a race ends and a reward arrives. Once it lets go, the refused
// values reach the file at the next chance: a write of another key, the end of a batch, or the store's end.
TEST_F(SettingsStoreFaultTest, ValuesRefusedWhileAnotherProgramHoldsTheFileAreWrittenLater) {
    log::SetEcho(false);
    for (const auto& [name, chance] : kChances) {
        SCOPED_TRACE(name);
        const fs::path file = dir_ / (std::string(name) + ".db");
        auto store = SettingsStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("CurrentLevelIndex", 1);

        OtherProgram other(file);
        ASSERT_TRUE(other.Holds());
        store->SetFloat("BestResult", 61.5f);  // the race's end
        {
            const SettingsStore::Batch unlock(*store);  // the reward
            store->SetInt("IsCarBoth2", 1);
            store->SetInt("CurrentCarIndex", 2);
        }
        EXPECT_EQ(SettingsWarnings(), 1) << "the refusal is reported";
        other.LetGo();

        chance(store);
        store.reset();
        auto reopened = SettingsStore::Open(file);
        EXPECT_EQ(reopened->GetFloat("BestResult"), 61.5f);
        EXPECT_EQ(reopened->GetInt("IsCarBoth2"), 1);
        EXPECT_EQ(reopened->GetInt("CurrentCarIndex"), 2);
        EXPECT_EQ(reopened->GetInt("CurrentLevelIndex"), 1);
        log::Clear();
    }
    log::SetEcho(true);
}

// The same for removals: progress reset, or a key removed, while another program holds the file must not
// come back after the next start. A later value of a removed key wins over the removal.
TEST_F(SettingsStoreFaultTest, RemovalsRefusedWhileAnotherProgramHoldsTheFileAreMadeLater) {
    log::SetEcho(false);
    using Store = std::unique_ptr<SettingsStore>;
    using Step = void (*)(Store&);
    struct Expected {
        int level;   // CurrentLevelIndex, -1 when it must be gone
        float best;  // BestResult, -1 when it must be gone
        int unlock;  // IsCarBoth2, -1 when it must be gone
    };
    struct Change {
        const char* name;
        Step change;
        Expected expected;
    };
    const Change changes[] = {
        {"a reset",
         [](Store& s) {
             const SettingsStore::Batch together(*s);
             s->DeleteKey("BestResult");
             s->DeleteKey("IsCarBoth2");
         },
         {1, -1, -1}},
        {"a removal", [](Store& s) { s->DeleteKey("BestResult"); }, {1, -1, 1}},
        {"a removal of all", [](Store& s) { s->DeleteAll(); }, {-1, -1, -1}},
        {"a removal and a new value",
         [](Store& s) {
             s->DeleteKey("BestResult");
             s->SetFloat("BestResult", 70.0f);
         },
         {1, 70.0f, 1}},
        {"a removal of all and a new value",
         [](Store& s) {
             s->DeleteAll();
             s->SetInt("CurrentLevelIndex", 3);
         },
         {3, -1, -1}},
    };
    int n = 0;
    for (const Change& c : changes) {
        for (const auto& [chanceName, chance] : kChances) {
            SCOPED_TRACE(std::string(c.name) + ", then " + chanceName);
            const fs::path file = dir_ / ("removal" + std::to_string(++n) + ".db");
            auto store = SettingsStore::Open(file);
            ASSERT_TRUE(store->IsPersistent());
            store->SetInt("CurrentLevelIndex", 1);
            store->SetFloat("BestResult", 61.5f);
            store->SetInt("IsCarBoth2", 1);
            log::Clear();

            OtherProgram other(file);
            ASSERT_TRUE(other.Holds());
            c.change(store);
            EXPECT_EQ(SettingsWarnings(), 1) << "the refusal is reported";
            other.LetGo();

            chance(store);
            store.reset();
            auto reopened = SettingsStore::Open(file);
            EXPECT_EQ(reopened->GetInt("CurrentLevelIndex", -1), c.expected.level);
            EXPECT_EQ(reopened->GetFloat("BestResult", -1), c.expected.best);
            EXPECT_EQ(reopened->GetInt("IsCarBoth2", -1), c.expected.unlock);
        }
    }
    log::SetEcho(true);
}

// What the store's promise costs in syncs (each one a wait for the disk): none for making a fresh file, a
// write, a batch, closing or opening, since a commit in the log outlives the program once written; only
// folding the log back into the file, once it has grown, syncs (the log, then the file). A sync that fails
// there loses nothing: the log still holds every commit.
TEST_F(SettingsStoreFaultTest, OnlyFoldingTheLogBackSyncs) {
    test_support::FaultyVfs vfs;
    const fs::path file = dir_ / "syncs.db";
    int before = vfs.Syncs();
    auto store = SettingsStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    const auto cost = [&] { return vfs.Syncs() - std::exchange(before, vfs.Syncs()); };
    EXPECT_EQ(cost(), 0) << "making a fresh file";
    store->SetInt("CurrentLevelIndex", 2);
    EXPECT_EQ(cost(), 0) << "a write";
    {
        const SettingsStore::Batch batch(*store);
        store->SetFloat("BestResult", 61.5f);
        store->SetInt("IsCarBoth2", 1);
        store->SetInt("CurrentCarIndex", 2);
    }
    EXPECT_EQ(cost(), 0) << "a batch";
    store.reset();
    EXPECT_EQ(cost(), 0) << "closing";
    store = SettingsStore::Open(file);
    EXPECT_EQ(cost(), 0) << "opening a file that is there";
    EXPECT_EQ(store->GetInt("CurrentCarIndex"), 2);

    log::SetEcho(false);
    vfs.Arm(FileOp::Sync, 1);  // the first fold's first sync fails
    int writes = 0;
    for (; writes < 2000 && !vfs.Fired(); ++writes)
        store->SetInt("RacesStarted", writes);
    vfs.Disarm();
    ASSERT_TRUE(vfs.Fired()) << "the log was never folded back";
    cost();
    bool folded = false;
    for (int i = 0; i < 2000 && !folded; ++i) {
        store->SetInt("RacesStarted", writes++);
        folded = cost() > 0;
    }
    EXPECT_TRUE(folded) << "a later fold goes through";
    EXPECT_EQ(SettingsWarnings(), 0) << "every commit went through";
    log::SetEcho(true);
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file)->GetInt("RacesStarted"), writes - 1);
}

// Runs `body` in a child process and returns its exit status, or -1 when a signal ended it.
template <typename F>
int InChild(F&& body) {
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsStoreFaultTest, AFileSizeLimitFailsWritesInsteadOfEndingTheGame) {
    // 0: not even the fresh file can be written; 16 KB: the file fills up after a few long keys.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{16 << 10}}) {
        SCOPED_TRACE(limit);
        const fs::path file = dir_ / ("limit" + std::to_string(limit) + ".db");
        const int status = InChild([&] {
            log::SetEcho(false);
            const rlimit small{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
            auto store = SettingsStore::Open(file);
            for (int i = 0; i < 40; ++i)
                store->SetInt(std::string(1000, 'k') + std::to_string(i), i);
            if (store->GetInt(std::string(1000, 'k') + "39") != 39) return 11;
            return SettingsWarnings() == 1 ? 0 : 12;
        });
        EXPECT_EQ(status, 0) << "-1: killed by a signal; 11: lost a value; 12: not exactly one warning";
    }
}

}  // namespace
}  // namespace engine
