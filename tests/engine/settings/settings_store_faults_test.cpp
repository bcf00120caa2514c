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
        if (op == FileOp::Read) continue;  // a write to the log reads nothing: its pages are in memory
        EXPECT_GT(k, 1) << "a write " << name << "s at least once";
        EXPECT_GT(failed, 0) << "some failed " << name << " fails the write";
    }
    log::SetEcho(true);
}

TEST_F(SettingsStoreFaultTest, ABatchThatCannotBeCommittedLeavesNoneOfItInTheFile) {
    log::SetEcho(false);
    for (const auto& [op, name] : {std::pair{FileOp::Write, "write"}, std::pair{FileOp::Sync, "sync"}}) {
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

// Another program holds the file (a backup tool, sqlite3 open on it, a second copy of the game) for longer
// than the store waits, just as a race ends and a reward arrives. Once it lets go, the refused values
// reach the file at the next chance: a write of another key, the end of a batch, or the store's end.
TEST_F(SettingsStoreFaultTest, ValuesRefusedWhileAnotherProgramHoldsTheFileAreWrittenLater) {
    log::SetEcho(false);
    using Chance = void (*)(std::unique_ptr<SettingsStore>&);
    const std::pair<const char*, Chance> chances[] = {
        {"another write", [](std::unique_ptr<SettingsStore>& s) { s->SetInt("MusicVolume", 7); }},
        {"a batch's end", [](std::unique_ptr<SettingsStore>& s) { const SettingsStore::Batch batch(*s); }},
        {"the store's end", [](std::unique_ptr<SettingsStore>& s) { s.reset(); }},
    };
    for (const auto& [name, chance] : chances) {
        SCOPED_TRACE(name);
        const fs::path file = dir_ / (std::string(name) + ".db");
        auto store = SettingsStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("CurrentLevelIndex", 1);

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        store->SetFloat("BestResult", 61.5f);  // the race's end
        {
            const SettingsStore::Batch unlock(*store);  // the reward
            store->SetInt("IsCarBoth2", 1);
            store->SetInt("CurrentCarIndex", 2);
        }
        EXPECT_EQ(SettingsWarnings(), 1) << "the refusal is reported";
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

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

// What the store's durability costs in syncs (each one a wait for the disk): a fresh file one, a write or a
// batch one, a write of a value the file holds none; closing folds the log into the file with two.
TEST_F(SettingsStoreFaultTest, EachCommitCostsOneSync) {
    test_support::FaultyVfs vfs;
    const fs::path file = dir_ / "syncs.db";
    int before = vfs.Syncs();
    auto store = SettingsStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    const auto cost = [&] { return vfs.Syncs() - std::exchange(before, vfs.Syncs()); };
    EXPECT_EQ(cost(), 1) << "making a fresh file";
    store->SetInt("CurrentLevelIndex", 2);
    EXPECT_EQ(cost(), 1) << "a write";
    {
        const SettingsStore::Batch batch(*store);
        store->SetFloat("BestResult", 61.5f);
        store->SetInt("IsCarBoth2", 1);
        store->SetInt("CurrentCarIndex", 2);
    }
    EXPECT_EQ(cost(), 1) << "a batch";
    store->SetInt("CurrentLevelIndex", 2);
    EXPECT_EQ(cost(), 0) << "a value the file holds";
    store.reset();
    EXPECT_EQ(cost(), 2) << "closing";
    store = SettingsStore::Open(file);
    EXPECT_EQ(cost(), 0) << "opening a file that is there";
    EXPECT_EQ(store->GetInt("CurrentCarIndex"), 2);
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
