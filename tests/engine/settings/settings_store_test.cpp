// The settings store against real SQLite files in a fresh temporary folder per test.
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/settings/data_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Drives the settings store through its public calls, then checks it from outside: through a
// second SQLite connection, the raw bytes of the file, the names left in the folder, the logged
// warnings and a store opened anew. The fixture gives each test its own folder and a cleared log.
// The damage cases share one test body: each case spoils the file, and the body checks what
// opening it does. The last tests choose and make data folders under changed environment
// variables. The log, the store in use and the environment are shared by the whole process, so
// setup and teardown put them back between tests.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the bytes have left its buffer before
// the next call opens the file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "i0", "f3", ...: appended rather than "i" + std::to_string(i), whose inlined copy GCC 12 in a Release
// build misreads as an overlapping memcpy (a -Wrestrict false positive).
std::string NumberedKey(char prefix, size_t i) {
    std::string key(1, prefix);
    key += std::to_string(i);
    return key;
}

// Counts the warnings since the last log::Clear, each match adding 1. Tests that build their file
// through a store or RawDb first clear the log just before the step they measure, so the setup
// does not count.
int SettingsWarnings() {
    int n = 0;
    for (const LogLine& l : log::Lines())
        n += l.level == LogLevel::Warning && l.tag == "settings";
    return n;
}

// A second, independent connection to the same file, as another process would have.
class RawDb {
  public:
    // A failed open is recorded but does not stop the test, since gtest's ASSERT macros cannot be
    // used in a constructor. SQLite creates a missing file, which the ForeignDatabase case relies
    // on.
    explicit RawDb(const fs::path& p) { EXPECT_EQ(sqlite3_open(p.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or more statements separated by semicolons. A refused lock is a test failure here,
    // which ABatchIsWrittenWholeWhenItEnds uses to find out whether the store holds one.
    void Exec(const std::string& sql) {
        char* err = nullptr;
        // The message is streamed only when the check fails, so the null err of a success is not
        // printed. sqlite3_free accepts null.
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << err;
        sqlite3_free(err);
    }
    // The first column of the first row as a double, or nullopt when there is no row.
    std::optional<double> Number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        std::optional<double> v;
        // Whatever is not a row, an error included, leaves nullopt, which compares unequal to any
        // number a test expects.
        if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_double(s, 0);
        // An unfinished statement would keep its read open and make the sqlite3_close in the
        // destructor refuse.
        sqlite3_finalize(s);
        return v;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Where the b-tree `name` (a table or an index) has its root page in the store file `f`, and how long a page
// is; nullopt when the file does not say.
struct RootPage {
    // Both in bytes, with start counted from the beginning of the file.
    size_t start = 0, size = 0;
};
std::optional<RootPage> RootPageOf(const fs::path& f, const std::string& name) {
    RawDb db(f);
    const std::optional<double> root =
        db.Number("SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
    const std::optional<double> pageSize = db.Number("PRAGMA page_size");
    if (!root || !pageSize) return std::nullopt;
    // SQLite numbers pages from 1: root page 3 with 4096-byte pages starts at (3 - 1) * 4096 =
    // 8192.
    return RootPage{static_cast<size_t>((*root - 1) * *pageSize), static_cast<size_t>(*pageSize)};
}

// Gives a test an empty folder and the path of a store in it that does not exist yet. Stores are
// locals of the test body, so they are closed before TearDown removes the folder.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settings-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real folder
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "prefs.db";
        log::Clear();
    }
    void TearDown() override {
        std::error_code ec;
        // A folder left without write permission would keep its files from being removed. Errors
        // go to ec, so cleaning up does not throw.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
        // settings::Use is given a raw pointer to a store local to the test, which is gone by now;
        // without this a later Current() could return it.
        settings::Use(nullptr);
    }

    // Matches the marker anywhere in the name, so a copy with a counter after its time is found
    // too. The order is the directory's own and means nothing.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                found.push_back(e.path());
        return found;
    }

    // A good store file holding `count` integer keys.
    std::string GoodStoreBytes(int count) {
        {
            // Key i holds the value i, so a count of 3 makes IsCarBoth0 to IsCarBoth2. The inner
            // block closes the store before its log is folded in.
            auto s = SettingsStore::Open(path_);
            for (int i = 0; i < count; ++i)
                s->SetInt("IsCarBoth" + std::to_string(i), i);
        }
        // The store leaves its log beside the file: folded back in here, so that the file holds it all.
        RawDb(path_).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Read before the file is removed: the caller gets the bytes only and decides what to put
        // at path_.
        std::string bytes = ReadBytes(path_);
        fs::remove(path_);
        return bytes;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(SettingsStoreTest, EveryWriteIsOnDiskWhenItReturnsAndSurvivesReopen) {
    {
        auto store = SettingsStore::Open(path_);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), path_);
        // Stays open across the writes, so each query shows what was committed at that moment,
        // before the store is closed.
        RawDb other(path_);

        store->SetInt("CurrentCarIndex", 3);
        EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'CurrentCarIndex'"), 3);
        store->SetFloat("BestResult", 83.25f);
        // 83.25 has an exact binary form, so the float widened to a double equals the literal. A
        // value such as 0.1f would not.
        EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'BestResult'"), 83.25);
        store->SetInt("CurrentCarIndex", 4);
        EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'CurrentCarIndex'"), 4);
        store->SetInt("IsMapBoth2", 1);
        store->DeleteKey("IsMapBoth2");
        // count(*) gives a row even when nothing matches, so 0 means the key is gone, while a
        // failed query would give nullopt.
        EXPECT_EQ(other.Number("SELECT count(*) FROM prefs WHERE key = 'IsMapBoth2'"), 0);
    }
    auto again = SettingsStore::Open(path_);
    EXPECT_TRUE(again->IsPersistent());
    EXPECT_EQ(again->GetInt("CurrentCarIndex"), 4);
    EXPECT_EQ(again->GetFloat("BestResult"), 83.25f);
    EXPECT_FALSE(again->HasKey("IsMapBoth2"));
    EXPECT_EQ(SettingsWarnings(), 0);

    again->DeleteAll();
    EXPECT_EQ(RawDb(path_).Number("SELECT count(*) FROM prefs"), 0);
    // Opened while `again` is still alive, so the answer comes from the file and not from that
    // store's memory.
    EXPECT_FALSE(SettingsStore::Open(path_)->HasKey("CurrentCarIndex"));
}

TEST_F(SettingsStoreTest, KeepsExactValuesAndUnusualKeysAcrossReopen) {
    const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX};
    const std::vector<float> floats = {0.1f,    -0.0f,    FLT_TRUE_MIN, FLT_MIN,
                                       FLT_MAX, -FLT_MAX, INFINITY,     -INFINITY};
    // Keys that differ only after a NUL byte, or that SQL would treat specially, must stay distinct.
    const std::vector<std::string> keys = {"",     "a",    std::string("a\0b", 3),
                                           "it's", "ключ", std::string(5000, 'k')};
    {
        auto store = SettingsStore::Open(path_);
        for (size_t i = 0; i < ints.size(); ++i)
            store->SetInt(NumberedKey('i', i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            store->SetFloat(NumberedKey('f', i), floats[i]);
        // The values run from 100 to 105, one per key. Were "a\0b" cut at its NUL, its 102 would
        // replace the 101 of "a" and the check below would fail.
        for (size_t i = 0; i < keys.size(); ++i)
            store->SetInt(keys[i], static_cast<int>(i) + 100);
    }
    auto store = SettingsStore::Open(path_);
    // The default 7 is in neither list, so a lost key cannot pass as a stored value.
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store->GetInt(NumberedKey('i', i), 7), ints[i]);
    // Compared bit by bit, because -0.0f == 0.0f is true and would hide a lost sign.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(NumberedKey('f', i), 7)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 100) << i;
    EXPECT_EQ(SettingsWarnings(), 0);
}

TEST_F(SettingsStoreTest, MissingKeysAndOtherKindGiveTheDefault) {
    {
        auto store = SettingsStore::Open(path_);
        EXPECT_EQ(store->GetInt("GameComplete", 5), 5);
        EXPECT_EQ(store->GetFloat("BestResult", 1.5f), 1.5f);
        EXPECT_FALSE(store->HasKey("GameComplete"));

        store->SetFloat("asFloat", 2.5f);
        store->SetInt("asInt", 4);
        store->SetInt("changesKind", 9);
        store->SetFloat("changesKind", 0.5f);  // a Set replaces the kind too
    }
    auto store = SettingsStore::Open(path_);
    // No conversion between kinds: 2.5 is not read as 2, and the int 4 below is not read as 4.0.
    // HasKey still finds such a key, whatever its kind.
    EXPECT_EQ(store->GetInt("asFloat", -1), -1);
    EXPECT_EQ(store->GetFloat("asInt", -1.0f), -1.0f);
    EXPECT_TRUE(store->HasKey("asFloat"));
    EXPECT_EQ(store->GetInt("changesKind", -1), -1);
    EXPECT_EQ(store->GetFloat("changesKind"), 0.5f);
}

TEST_F(SettingsStoreTest, MakesMissingFoldersAndAcceptsAnEmptyFileQuietly) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.db";
    auto store = SettingsStore::Open(nested);
    EXPECT_TRUE(store->IsPersistent());
    // owner_all is 0700. The mask drops special bits such as set-group-ID, which a folder can
    // inherit from its parent.
    EXPECT_EQ(fs::status(dir_ / "a").permissions() & fs::perms::all, fs::perms::owner_all);

    // SQLite takes a file of zero length as an empty database, so it counts as a new store and is
    // not put aside.
    WriteBytes(path_, "");  // e.g. left by a crash during the very first start
    EXPECT_TRUE(SettingsStore::Open(path_)->IsPersistent());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(SettingsWarnings(), 0);
}

// One way to spoil a store file. make is a plain function pointer, so its lambdas capture nothing
// and get all they need through the two arguments.
struct DamageCase {
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores.
    const char* name;
    // Writes the damaged file; the fixture is there for building good stores to spoil.
    void (*make)(SettingsStoreTest& t, const fs::path& file);
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of DamageCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// The using declaration makes the protected helper public for the lambdas of the cases, which are
// not members. They cast the fixture down to this type; that holds because only tests of this
// class run them.
class SettingsStoreDamageTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {
  public:
    using SettingsStoreTest::GoodStoreBytes;
};

TEST_P(SettingsStoreDamageTest, KeepsTheDamagedFileAsideAndStartsFresh) {
    GetParam().make(*this, path_);
    // Taken after the damage is done, to show later that the copy put aside has the same bytes.
    const std::string original = ReadBytes(path_);
    log::Clear();

    auto store = SettingsStore::Open(path_);
    EXPECT_TRUE(store->IsPersistent());
    // Only TruncatedStore was built with enough keys to include this one, with the value 3; -1
    // shows that nothing was carried over from the damaged file.
    EXPECT_EQ(store->GetInt("IsCarBoth3", -1), -1);
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, path_.string() + " is damaged"));

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The name ends after the date and time digits: no earlier copy is in the folder, so no
    // counter is added.
    EXPECT_TRUE(
        std::regex_match(aside[0].filename().string(), std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})")))
        << aside[0];
    EXPECT_EQ(ReadBytes(aside[0]), original);

    store->SetInt("CurrentLevelIndex", 2);
    // Closed before reopening, so the value and the lack of warnings are those of the fresh file
    // on a normal next start.
    store.reset();
    log::Clear();
    EXPECT_EQ(SettingsStore::Open(path_)->GetInt("CurrentLevelIndex"), 2);
    EXPECT_EQ(SettingsWarnings(), 0);
}

const DamageCase kDamageCases[] = {
    {"RandomBytes",
     [](SettingsStoreTest&, const fs::path& f) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(rng());
         WriteBytes(f, bytes);
     }},
    {"TruncatedStore",
     [](SettingsStoreTest& t, const fs::path& f) {
         const std::string good = static_cast<SettingsStoreDamageTest&>(t).GoodStoreBytes(400);
         // Above 16384 bytes, the half that is kept still holds more than 8192: the start of the
         // database survives and later pages are missing. A failed ASSERT leaves only this lambda,
         // not the test.
         ASSERT_GT(good.size(), 4 * 4096u);
         WriteBytes(f, good.substr(0, good.size() / 2));
     }},
    {"TruncatedInsideTheHeader",
     [](SettingsStoreTest& t, const fs::path& f) {
         // An SQLite header is 100 bytes long, so 60 cut it in the middle.
         WriteBytes(f, static_cast<SettingsStoreDamageTest&>(t).GoodStoreBytes(3).substr(0, 60));
     }},
    {"ScribbledIndex",  // the rows still read back; only the integrity check sees the broken key index
     [](SettingsStoreTest& t, const fs::path& f) {
         std::string bytes = static_cast<SettingsStoreDamageTest&>(t).GoodStoreBytes(3);
         // Written intact first, because RootPageOf has to open it as a database. The spoiled
         // bytes then replace it.
         WriteBytes(f, bytes);
         // The name SQLite gives the index it makes by itself for the primary key of prefs.
         const std::optional<RootPage> index = RootPageOf(f, "sqlite_autoindex_prefs_1");
         ASSERT_TRUE(index);
         // With three keys the root is a leaf page, whose header takes 8 bytes. Starting after it
         // keeps the page's type and cell count but spoils the cell pointers that follow.
         bytes.replace(index->start + 8, 64, std::string(64, '\x5a'));
         WriteBytes(f, bytes);
     }},
    {"KeyChangedBehindItsIndex",  // a quick check passes, and every later write fails as malformed
     [](SettingsStoreTest& t, const fs::path& f) {
         std::string bytes = static_cast<SettingsStoreDamageTest&>(t).GoodStoreBytes(3);
         WriteBytes(f, bytes);
         const std::optional<RootPage> table = RootPageOf(f, "prefs");
         ASSERT_TRUE(table);
         const size_t at = bytes.find("IsCarBoth1", table->start);
         // The key also stands in the index, so a match beyond the table's page would change the
         // wrong copy. A search without a match gives npos and fails here too.
         ASSERT_LT(at, table->start + table->size);
         // "IsCarBoth1" has 10 characters, so offset 9 is its digit. The row becomes IsCarBoth7 at
         // the same length while the index still lists IsCarBoth1.
         bytes[at + 9] = '7';
         WriteBytes(f, bytes);
     }},
    {"TextFile",
     [](SettingsStoreTest&, const fs::path& f) { WriteBytes(f, "CurrentCarIndex=3\nBestResult=80\n"); }},
    {"ForeignDatabase",
     [](SettingsStoreTest&, const fs::path& f) {
         // A sound SQLite database, but with no prefs table. The connection closes as the lambda
         // ends, before the test reads the bytes.
         RawDb db(f);
         db.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10);");
     }},
    {"OurVersionWithoutTheSettingsTable",
     [](SettingsStoreTest&, const fs::path& f) {
         RawDb db(f);
         // The version number alone does not make a store: this prefs has two columns, where the
         // rows other tests insert have three.
         db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
     }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, SettingsStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats a time the way the store names its copies, in UTC: eight digits, a dash, six digits.
// That is 15 characters and the NUL, well within buf.
std::string UtcStamp(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

TEST_F(SettingsStoreTest, NeverOverwritesAnEarlierDamagedCopy) {
    // Earlier copies named for this second and the next two, so the new one has to take a counter.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    for (int s = 0; s < 3; ++s) {
        earlier.push_back(dir_ / ("prefs.db.damaged-" + UtcStamp(now + s)));
        WriteBytes(earlier.back(), "earlier " + std::to_string(s));
    }
    WriteBytes(path_, "not a database");

    EXPECT_TRUE(SettingsStore::Open(path_)->IsPersistent());
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(ReadBytes(earlier[s]), "earlier " + std::to_string(s));
    // A set of contents, since the new copy's name is not known here. Three earlier texts and the
    // new one make 4; an overwritten copy would leave fewer.
    std::set<std::string> copies;
    for (const auto& p : AsideFiles())
        copies.insert(ReadBytes(p));
    EXPECT_EQ(copies.size(), 4u);
    EXPECT_TRUE(copies.count("not a database"));
}

TEST_F(SettingsStoreTest, LeavesAFileLockedByAnotherProgramUntouched) {
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(lock);
        // The temporary store closes at the end of this statement, so no connection of ours is
        // left when the other program takes its lock.
        SettingsStore::Open(path_)->SetInt("CurrentLevelIndex", 2);
        // The other program's own close folds the store's log into the file: folded first, so that what
        // is compared is what the store leaves.
        RawDb(path_).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string before = ReadBytes(path_);
        log::Clear();
        {
            RawDb other(path_);
            other.Exec(lock);
            // An uncommitted change, so the other program has real work under way. The rollback
            // takes it back, and the bytes can be compared afterwards.
            other.Exec("INSERT INTO prefs VALUES('pending', 1, 1)");

            auto store = SettingsStore::Open(path_);
            EXPECT_FALSE(store->IsPersistent());
            // The store starts empty instead of showing the 2 in the file, since it could not read
            // it under the lock.
            EXPECT_EQ(store->GetInt("CurrentLevelIndex", -1), -1);
            store->SetInt("CurrentLevelIndex", 5);  // works for the session
            EXPECT_EQ(store->GetInt("CurrentLevelIndex"), 5);
            EXPECT_EQ(SettingsWarnings(), 1);
            EXPECT_TRUE(log::Contains(LogLevel::Warning, path_.string() + " is in use"));
            // The lock goes while the store is still alive. The session's 5 must not reach the
            // file even then: the last check still finds 2.
            other.Exec("ROLLBACK");
        }
        EXPECT_EQ(ReadBytes(path_), before);
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(SettingsStore::Open(path_)->GetInt("CurrentLevelIndex"), 2);
    }
}

TEST_F(SettingsStoreTest, RunsInMemoryWhenTheFolderCannotExist) {
    WriteBytes(dir_ / "file", "in the way");
    // A regular file stands where a folder is needed, so making the folder fails even for root,
    // whom permissions would not stop.
    const fs::path impossible = dir_ / "file" / "prefs.db";

    auto store = SettingsStore::Open(impossible);
    EXPECT_FALSE(store->IsPersistent());
    // The path asked for is kept even though nothing is stored there.
    EXPECT_EQ(store->Path(), impossible);
    store->SetFloat("BestResult", 61.0f);
    EXPECT_EQ(store->GetFloat("BestResult"), 61.0f);
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, impossible.string()));
    EXPECT_EQ(ReadBytes(dir_ / "file"), "in the way");
}

TEST_F(SettingsStoreTest, LeavesAReadOnlyStoreUntouched) {
    if (geteuid() == 0) GTEST_SKIP() << "root bypasses file permissions";
    struct Case {
        const char* name;
        bool existing;  // a store is there before the permissions change
        fs::path target;
        mode_t mode;
    };
    // 0500 and 0400 both leave out write permission: on the folder it stops new files, including
    // those SQLite keeps beside the database, and on the file it stops changes to the database
    // itself.
    const Case cases[] = {{"read-only folder", true, dir_, 0500},
                          {"read-only folder, no file yet", false, dir_, 0500},
                          {"read-only file", true, path_, 0400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before. It is no error when there is none.
        fs::remove(path_);
        if (c.existing) SettingsStore::Open(path_)->SetInt("CurrentCarIndex", 1);
        // With no file there, ReadBytes gives an empty string, so the comparison at the end also
        // covers a store that should not have been made.
        const std::string before = ReadBytes(path_);
        ASSERT_EQ(chmod(c.target.c_str(), c.mode), 0);
        log::Clear();

        auto store = SettingsStore::Open(path_);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(store->GetInt("CurrentCarIndex", -1), -1);
        store->SetInt("CurrentCarIndex", 2);
        EXPECT_EQ(SettingsWarnings(), 1);
        EXPECT_TRUE(log::Contains(LogLevel::Warning, path_.string()));

        // Put back for each case, or the next one could not remove or create its file.
        chmod(c.target.c_str(), 0700);
        EXPECT_EQ(ReadBytes(path_), before);
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(SettingsStoreTest, LeavesAStoreFromANewerVersionUntouched) {
    SettingsStore::Open(path_)->SetInt("CurrentCarIndex", 1);
    // One above what this build writes, the smallest version it must refuse.
    RawDb(path_).Exec("PRAGMA user_version = " + std::to_string(SettingsStore::kSchemaVersion + 1));
    const std::string before = ReadBytes(path_);
    log::Clear();

    auto store = SettingsStore::Open(path_);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("CurrentCarIndex", -1), -1);
    store->SetInt("CurrentCarIndex", 2);
    store->DeleteAll();
    // One warning for the open and both changes together: the store runs in memory from the start,
    // so the changes have nothing more to report.
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, "newer version"));
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SettingsStoreTest, SkipsUnreadableRowsButKeepsThemInTheFile) {
    SettingsStore::Open(path_)->SetInt("Good", 5);
    // The columns are key, kind (1 for int, 2 for float) and value. In order: a kind of neither
    // sort, text under an int, a number above INT_MAX, one above FLT_MAX, and an integer key.
    RawDb(path_).Exec(
        "INSERT INTO prefs VALUES('UnknownKind', 9, 1), ('TextValue', 1, 'three'), ('TooBig', 1, "
        "10000000000),"
        "('HugeFloat', 2, 1e300), (42, 1, 1)");
    log::Clear();

    auto store = SettingsStore::Open(path_);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Good"), 5);
    for (const char* key : {"UnknownKind", "TextValue", "TooBig", "HugeFloat"})
        EXPECT_FALSE(store->HasKey(key));
    EXPECT_EQ(store->GetInt("42"), 1);  // the TEXT column stores an integer key as text, which reads fine
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, "4 unreadable entries"));
    // Good and the five inserted rows: the four that could not be read are skipped in memory only.
    EXPECT_EQ(RawDb(path_).Number("SELECT count(*) FROM prefs"), 6);
}

TEST_F(SettingsStoreTest, KeepsChangesInMemoryWhenTheFileVanishes) {
    auto store = SettingsStore::Open(path_);
    store->SetInt("CurrentCarIndex", 1);
    // On POSIX the store's open handle outlives the name, so data written through it could not be
    // found by the next start. The changes below must therefore be reported as unsaved.
    fs::remove(path_);
    log::Clear();

    store->SetInt("CurrentCarIndex", 2);
    store->SetFloat("BestResult", 70.0f);
    store->DeleteKey("GameComplete");
    EXPECT_EQ(store->GetInt("CurrentCarIndex"), 2);
    EXPECT_EQ(store->GetFloat("BestResult"), 70.0f);
    // Three changes, one warning: further failures stay quiet.
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, "cannot save"));
}

TEST_F(SettingsStoreTest, WarnsOnceWhileWritesAreBlockedAndRecoversAfter) {
    auto store = SettingsStore::Open(path_);
    RawDb other(path_);
    other.Exec("BEGIN EXCLUSIVE");
    log::Clear();
    store->SetInt("GameComplete", 1);
    // Refused as well, but quietly. Memory takes the new value all the same, as the next check
    // shows.
    store->SetInt("GameComplete", 0);
    EXPECT_EQ(store->GetInt("GameComplete", -1), 0);
    EXPECT_EQ(SettingsWarnings(), 1);
    other.Exec("ROLLBACK");

    // Differs from the 0 in memory, so it calls for a write. It succeeds now, and the recovery
    // adds no warning.
    store->SetInt("GameComplete", 1);
    EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'GameComplete'"), 1);
    EXPECT_EQ(SettingsWarnings(), 1);
}

TEST_F(SettingsStoreTest, AValueTheFileHoldsIsNotWrittenAgainButOneThatFailedIs) {
    auto store = SettingsStore::Open(path_);
    store->SetInt("CurrentCarIndex", 1);
    store->SetFloat("BestResult", 60.5f);
    RawDb other(path_);
    other.Exec("BEGIN EXCLUSIVE");  // any write would now fail, with a warning
    log::Clear();
    store->SetInt("CurrentCarIndex", 1);
    store->SetFloat("BestResult", 60.5f);
    EXPECT_EQ(SettingsWarnings(), 0) << "nothing was written";

    // The lock is still held. The store has to remember that the file lacks this value: compared
    // with memory alone, the same Set further down would look unchanged and be skipped.
    store->SetInt("CurrentCarIndex", 2);  // refused by the lock: kept in memory only
    EXPECT_EQ(SettingsWarnings(), 1);
    other.Exec("ROLLBACK");
    store->SetInt("CurrentCarIndex", 2);  // the same value again, but the file does not have it yet
    EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'CurrentCarIndex'"), 2);
}

TEST_F(SettingsStoreTest, ABatchIsWrittenWholeWhenItEnds) {
    {
        auto store = SettingsStore::Open(path_);
        RawDb other(path_);
        {
            const SettingsStore::Batch batch(*store);
            store->SetInt("CurrentLevelIndex", 2);
            {
                const SettingsStore::Batch inner(*store);  // nested: still the outer one's transaction
                store->SetInt("CurrentCarIndex", 1);
            }
            store->DeleteKey("GameComplete");
            EXPECT_EQ(store->GetInt("CurrentCarIndex"), 1) << "reads see the change at once";
            // The inner batch has ended by now, and the other connection still sees no rows: only
            // the end of the outermost batch commits.
            EXPECT_EQ(other.Number("SELECT count(*) FROM prefs"), 0) << "the file only once the batch ends";
        }
        EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'CurrentLevelIndex'"), 2);
        EXPECT_EQ(other.Number("SELECT value FROM prefs WHERE key = 'CurrentCarIndex'"), 1);
        const SettingsStore::Batch unchanged(*store);  // writes nothing, so it takes no lock either
        store->SetInt("CurrentLevelIndex", 2);
        // The batch above is still open here. Had it begun a write transaction, this BEGIN
        // IMMEDIATE would be refused and Exec would fail the test.
        other.Exec("BEGIN IMMEDIATE; ROLLBACK");
    }
    auto again = SettingsStore::Open(path_);
    EXPECT_EQ(again->GetInt("CurrentLevelIndex"), 2);
    EXPECT_EQ(again->GetInt("CurrentCarIndex"), 1);
    EXPECT_EQ(SettingsWarnings(), 0);
}

TEST_F(SettingsStoreTest, RefusesNaNAndKeepsTheOldValue) {
    auto store = SettingsStore::Open(path_);
    store->SetFloat("BestResult", 12.5f);
    // SQLite stores a NaN as NULL, so it could not be read back as a float. The earlier 12.5 has
    // to survive in memory and in the file.
    store->SetFloat("BestResult", std::nanf(""));
    EXPECT_EQ(store->GetFloat("BestResult"), 12.5f);
    EXPECT_EQ(SettingsWarnings(), 1);
    EXPECT_EQ(SettingsStore::Open(path_)->GetFloat("BestResult"), 12.5f);
}

TEST_F(SettingsStoreTest, CurrentIsTheStoreInUseElseAnInMemoryOne) {
    settings::Use(nullptr);
    SettingsStore& builtIn = settings::Current();
    EXPECT_FALSE(builtIn.IsPersistent());
    builtIn.SetInt("CurrentCarIndex", 1);
    // Current() gives the same in-memory store on each call, so a value set through one reference
    // is seen through the next.
    EXPECT_EQ(settings::Current().GetInt("CurrentCarIndex"), 1);

    auto store = SettingsStore::Open(path_);
    settings::Use(store.get());
    EXPECT_EQ(&settings::Current(), store.get());
    settings::Current().SetInt("CurrentCarIndex", 2);
    EXPECT_EQ(RawDb(path_).Number("SELECT value FROM prefs WHERE key = 'CurrentCarIndex'"), 2);

    settings::Use(nullptr);
    EXPECT_EQ(&settings::Current(), &builtIn);
    // Still 1, although 2 was set while the other store was in use: switching stores copies
    // nothing between them.
    EXPECT_EQ(builtIn.GetInt("CurrentCarIndex"), 1);
    // The built-in store outlives this test, so its key would otherwise be seen by later tests in
    // the process.
    builtIn.DeleteAll();
}

// Saves the two environment variables that choose the data folder and restores them after each
// test.
class DataFolderTest : public SettingsStoreTest {
  protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        // The values are copied into strings, since a later setenv may invalidate what getenv
        // returned. A variable that is not set is not recorded.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    }
    void TearDown() override {
        // Both are removed first and only the recorded ones set again, so a variable that was
        // absent at the start is absent afterwards.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        SettingsStoreTest::TearDown();
    }
    // nullopt removes the variable while "" sets it to nothing, two cases the folder choice has to
    // handle. The 1 makes setenv replace an existing value.
    static void SetOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DataFolderTest, FollowsXdgThenHomeThenTheCurrentFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path expected;
        bool warns;
    };
    const fs::path here = fs::current_path();
    // A relative or empty XDG_DATA_HOME counts as unset, and so does a relative HOME. Only falling
    // through to the current folder warns, as that place depends on where the program was started.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/racer", false},
        {"/xdg/data", std::nullopt, "/xdg/data/racer", false},
        {"relative/data", "/home/p", "/home/p/.local/share/racer", false},
        {"", "/home/p", "/home/p/.local/share/racer", false},
        {std::nullopt, "/home/p", "/home/p/.local/share/racer", false},
        {std::nullopt, std::nullopt, here / ".racer-data", true},
        {"relative/data", "relative/home", here / ".racer-data", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>") + " / " + c.home.value_or("<unset>"));
        SetOrUnset("XDG_DATA_HOME", c.xdg);
        SetOrUnset("HOME", c.home);
        log::Clear();
        EXPECT_EQ(DefaultDataFolder("racer"), c.expected);
        EXPECT_EQ(SettingsWarnings(), c.warns ? 1 : 0);
    }
}

TEST_F(DataFolderTest, AppNameCannotLeaveTheDataHome) {
    setenv("XDG_DATA_HOME", "/xdg", 1);
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        log::Clear();
        const fs::path folder = DefaultDataFolder(name);
        // Whatever replaces the name must be one folder directly below /xdg: "a/b" taken as it is
        // would have the parent /xdg/a. The name "..", whose parent is /xdg, passes this check, so
        // the file names are tested next.
        EXPECT_EQ(folder.parent_path(), "/xdg");
        EXPECT_NE(folder.filename(), "..");
        EXPECT_NE(folder.filename(), ".");
        EXPECT_EQ(SettingsWarnings(), 1);
    }
}

TEST_F(DataFolderTest, EnsureFolderMakesPrivateFoldersAndReportsWhatBlocksIt) {
    const fs::path deep = dir_ / "x" / "y" / "z";
    EXPECT_TRUE(EnsureFolder(deep));
    // Each folder made on the way has to be private, not only the last one.
    for (const fs::path& p : {dir_ / "x", dir_ / "x" / "y", deep})
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;

    fs::create_directory(dir_ / "shared");
    // 0750, unlike the 0700 of a new folder, so a change of permissions would show.
    fs::permissions(dir_ / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(EnsureFolder(dir_ / "shared"));  // an existing folder keeps its permissions
    EXPECT_EQ(fs::status(dir_ / "shared").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(SettingsWarnings(), 0);

    WriteBytes(dir_ / "file", "x");
    EXPECT_FALSE(EnsureFolder(dir_ / "file"));
    // A file blocks both the folder itself and one below it. Each of the two calls gives its own
    // warning, unlike the store, which reports a lasting failure once.
    EXPECT_FALSE(EnsureFolder(dir_ / "file" / "below"));
    EXPECT_EQ(SettingsWarnings(), 2);
    EXPECT_TRUE(log::Contains(LogLevel::Warning, (dir_ / "file").string()));
}

}  // namespace
}  // namespace engine
