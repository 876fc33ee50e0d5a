/*
 * Tests the key-value store on its SQLite and in-memory backends: typed reads, reopening, log
 * size, damaged or unavailable files, and access through Prefs. Most tests write through one
 * store, close it, and open a second one on the same path, so that what they read must have come
 * from the file. The harsher cases fork a child that is killed or runs under a file size limit,
 * while the parent judges what is left on disk. Failures the store survives are recognised by the
 * text it logs, held in a LogCapture made before the failing call.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/SqliteKeyValueBackend.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, and each call of Open makes a separate store on the
// same file. The earlier store has to be destroyed first where a test means to check a real
// reopen.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }

    fs::path StoreFile() const { return dir.path() / "kv.db"; }
    std::unique_ptr<KeyValueStore> Open() const { return KeyValueStore::OpenSqlite(StoreFile()); }

    test::TempDir dir;
};

// Both backends must behave alike; the SQLite one also across a reopen.
class BothBackends : public StoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // A parameter of true selects the SQLite store and false the in-memory one, matching the names
    // given where the suite is instantiated.
    std::unique_ptr<KeyValueStore> Make() const { return GetParam() ? Open() : std::make_unique<KeyValueStore>(); }
};

TEST_P(BothBackends, ValueOfAnotherTypeReadsAsTheDefault) {
    auto store = Make();
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are -1, -1.5 and "default": every cross-type read must give them.
    const Case cases[] = {
        {"i", 7, -1.5f, "default"},
        {"f", -1, 2.5f, "default"},
        {"s", -1, -1.5f, "text"},
        {"missing", -1, -1.5f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "default"), c.asString);
    }
    EXPECT_TRUE(store->HasKey("s"));
    EXPECT_FALSE(store->HasKey("missing"));
}

TEST_P(BothBackends, RewritingWithAnotherTypeReplacesTheType) {
    auto store = Make();
    store->SetInt("k", 1);
    store->SetString("k", "now text");
    EXPECT_EQ(store->GetInt("k", 42), 42);
    EXPECT_EQ(store->GetString("k"), "now text");
    EXPECT_EQ(store->TypeOf("k"), KeyValueStore::Type::String);
}

TEST_P(BothBackends, DeleteKeyAndDeleteAll) {
    auto store = Make();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    EXPECT_TRUE(store->DeleteKey("b"));
    // Deleting a key that does not exist counts as success, not as a failed write.
    EXPECT_TRUE(store->DeleteKey("never there"));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(store->GetInt("a", -1), -1);
}

INSTANTIATE_TEST_SUITE_P(Store, BothBackends, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_F(StoreTest, ValuesAndTypesSurviveAReopen) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the NUL and be just "a".
    const std::string withNul("a\0b", 3);
    const std::string unicode = "Straße \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x8F\xBA";
    const std::string big(100000, 'x');
    {
        auto store = Open();
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->SetInt("int", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetInt("int max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store->SetFloat("float", 0.1f));
        EXPECT_TRUE(store->SetFloat("whole float", 2.0f));  // must not come back as an int
        // The smallest positive float, which would come back as zero if storage rounded it or
        // flushed subnormal values.
        EXPECT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store->SetString("unicode", unicode));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString(withNul, withNul));
        EXPECT_TRUE(store->SetString("big", big));
        EXPECT_TRUE(store->SetInt(std::string_view{}, 9));  // the empty key is a key like any other
        EXPECT_TRUE(store->SetInt("deleted", 5));
        EXPECT_TRUE(store->DeleteKey("deleted"));
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("int", 1), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("int max", 1), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("float"), 0.1f);
    EXPECT_EQ(store->TypeOf("whole float"), KeyValueStore::Type::Float);
    EXPECT_EQ(store->GetFloat("whole float"), 2.0f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetString("unicode"), unicode);
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString(withNul), withNul);
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->GetInt(""), 9);
    EXPECT_FALSE(store->HasKey("deleted"));
    // Eleven keys were written and one of them deleted, which leaves ten; the empty key and the
    // key with a NUL inside both count.
    EXPECT_EQ(store->Count(), 10u);
}

TEST_F(StoreTest, DeleteAllSurvivesAReopen) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->DeleteAll();
        store->SetInt("b", 2);
    }
    EXPECT_EQ(Open()->Keys(), std::vector<std::string>{"b"});
}

TEST_F(StoreTest, ManyWritesCrossCheckpointsAndAreAllKept) {
    // Enough pages to pass the checkpoint threshold several times while writing.
    const std::string payload(3000, 'p');
    {
        // About 12 MB of payload in total: 4000 values of a little over 3000 bytes each.
        auto store = Open();
        for (int i = 0; i < 4000; ++i)
            ASSERT_TRUE(store->SetString("k" + std::to_string(i), payload + std::to_string(i)));
    }
    auto store = Open();
    ASSERT_EQ(store->Count(), 4000u);
    // The step of 397 samples eleven keys, from k0 to k3970, across the whole range; the count
    // above covers the rest.
    for (int i = 0; i < 4000; i += 397)
        EXPECT_EQ(store->GetString("k" + std::to_string(i)), payload + std::to_string(i));
}

TEST_F(StoreTest, LogStaysBoundedUnderWritesThatNeverPause) {
    // Without a pause between writes a checkpoint beside them never covers the whole log, so it never restarts
    // (it passed 100 MB in 30,000 writes); the log must stay under 8 MB and lose nothing.
    constexpr int kWrites = 30000, kKeys = 700;
    // SQLite keeps its write-ahead log beside the database, under the same name with "-wal" added.
    const std::string wal = StoreFile().string() + "-wal";
    std::uintmax_t largest = 0;
    {
        auto store = Open();
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_TRUE(store->SetInt("key" + std::to_string(i % kKeys), i));
            // With an error code, file_size does not throw but returns the largest uintmax_t on
            // failure. A log that cannot be measured therefore breaks the size limit below instead
            // of passing as small.
            std::error_code ec;
            if (i % 50 == 0) largest = std::max(largest, fs::file_size(wal, ec));
        }
        // Measured once more while the store is still open, since SQLite normally deletes the log
        // when the last connection closes.
        std::error_code ec;
        largest = std::max(largest, fs::file_size(wal, ec));
    }
    EXPECT_LE(largest, 8u << 20);
    auto store = Open();
    ASSERT_EQ(store->Count(), static_cast<std::size_t>(kKeys));
    // Each key must hold the last i written to it, the greatest i below 30000 with i % 700 == k.
    // For k = 599 that is 29400 + 599 = 29999; for k = 600 the division gives 41, so it is 28700 +
    // 600 = 29300.
    int wrong = 0;
    for (int k = 0; k < kKeys; ++k)
        wrong += store->GetInt("key" + std::to_string(k), -1) != (kWrites - 1 - k) / kKeys * kKeys + k;
    EXPECT_EQ(wrong, 0);
}

TEST_F(StoreTest, CheckpointsRunOffTheWritingThread) {
    auto backend = SqliteKeyValueBackend::Open(StoreFile());
    ASSERT_TRUE(backend);
    // Taken before the move below, because the store then owns the backend. The pointer may be
    // used only as long as the store lives.
    const SqliteKeyValueBackend* raw = backend.get();
    KeyValueStore store(std::move(backend));
    ASSERT_TRUE(raw->checkpointer().running());
    const std::string payload(3000, 'p');
    for (int i = 0; i < 3000; ++i) store.SetString("k" + std::to_string(i), payload);
    // The log grew past the threshold, so the helper thread was asked and checkpoints without anyone waiting.
    for (int waited = 0; raw->checkpointer().checkpointsDone() == 0 && waited < 10000; waited += 10) usleep(10000);
    // The wait above polls every 10 ms and gives up after about 10 seconds, so a helper that never
    // checkpoints fails here instead of hanging the test.
    EXPECT_GE(raw->checkpointer().checkpointsDone(), 1);
    store.Flush();  // waits for a checkpoint of the helper thread

    // The main file alone, without its log, must now hold every value.
    const fs::path copy = dir.path() / "copy.db";
    // The log is deliberately not copied: a value that was still only in the log would be missing
    // from the copy and lower its count.
    fs::copy_file(StoreFile(), copy);
    auto fromCopy = KeyValueStore::OpenSqlite(copy);
    EXPECT_EQ(fromCopy->Count(), 3000u);
}

// Kills a writer with SIGKILL in the middle of its writes: every write it acknowledged must be there afterwards.
TEST_F(StoreTest, KeepsEveryAcknowledgedWriteWhenTheWriterIsKilled) {
    // Created before the fork so that both processes share it. The child sends the number of each
    // stored write, which tells the parent exactly what must have survived.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // Opened after the fork, because an SQLite connection must not be carried from a parent
        // into its child.
        auto store = KeyValueStore::OpenSqlite(StoreFile());
        const std::string payload(700, 'v');  // large enough that checkpoints start while writing
        for (int32_t i = 0;; ++i) {
            // The key's prefix and the value's type follow i % 3: 3 gives int3 = 3, 4 gives float4
            // = 2.0, and 5 gives text5 with "5" after the payload. The check after the kill
            // repeats the same rule.
            bool ok = (i % 3 == 0)   ? store->SetInt("int" + std::to_string(i), i)
                      : (i % 3 == 1) ? store->SetFloat("float" + std::to_string(i), i * 0.5f)
                                     : store->SetString("text" + std::to_string(i), payload + std::to_string(i));
            if (!ok) _exit(3);
            // Only now is the write acknowledged.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    // The parent must give up its own write end, or the draining loop after the kill would never
    // see the end of the pipe and would block forever.
    close(pipeFds[1]);
    int32_t last = -1, got = 0;
    while (last < 3000 && read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
    // SIGKILL cannot be caught, so the child runs no destructor, flush or closing checkpoint.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Acknowledgements already in the pipe count too.
    while (read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
    close(pipeFds[0]);
    int status = 0;
    // Once the child is reaped, its file locks are gone and the store can be opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the kill apart from the child's own exits, 3 for a refused write and 4 for a failed
    // acknowledgement.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
    ASSERT_GE(last, 3000);

    LogCapture log;
    auto store = Open();
    EXPECT_EQ(log.Count(LogType::Error), 0);
    const std::string payload(700, 'v');
    int missing = 0;
    // Stops at the last acknowledged number. The child may have stored one more write before it
    // died, and that one is neither required nor forbidden. The defaults of -1 matter for i = 0,
    // where a default of 0 would hide a missing int0.
    for (int32_t i = 0; i <= last; ++i) {
        const std::string n = std::to_string(i);
        bool ok = (i % 3 == 0)   ? store->GetInt("int" + n, -1) == i
                  : (i % 3 == 1) ? store->GetFloat("float" + n, -1.f) == i * 0.5f
                                 : store->GetString("text" + n) == payload + n;
        missing += !ok;
    }
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " acknowledged writes";
}

// One way to spoil the store's path: make puts the unusable thing there, and name becomes the
// suffix of the test's name.
struct CorruptCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void WriteGarbage(const fs::path& file) {
    std::ofstream(file, std::ios::binary) << std::string(5000, '#') << "not a database";
}

// The store is closed before the file is changed, so the damage hits pages already written and no
// open connection can write over it.
void DamagePages(const fs::path& file) {
    {
        auto store = KeyValueStore::OpenSqlite(file);
        for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a'));
    }
    // Keep the header (so it still looks like SQLite) and scribble over the b-tree pages.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Starting at 4096 spares the first page with the header. From there, 300 bytes of 0xff go
    // over the start of each 4096-byte block, where a b-tree page has its own header.
    for (std::streamoff at = 4096; at < static_cast<std::streamoff>(fs::file_size(file)); at += 4096) {
        f.seekp(at);
        f << std::string(300, '\xff');
    }
}

// The nested folder makes the directory non-empty, so a plain remove could not clear it out of the
// way.
void DirectoryInItsPlace(const fs::path& file) { fs::create_directories(file / "inside"); }

// Makes a healthy SQLite file whose prefs table has other columns than the store's, so the layout
// has to be noticed, not just broken pages. The database closes when db goes out of scope.
void ForeignDatabase(const fs::path& file) {
    SqliteDatabase::OpenOptions options;
    options.schema = "CREATE TABLE prefs(name TEXT, data BLOB);";
    auto db = SqliteDatabase::OpenWithRecovery(file, options);
    ASSERT_TRUE(db);
}

class CorruptStore : public StoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStore, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(StoreFile());
    ASSERT_TRUE(fs::exists(StoreFile()));
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(log.Contains(LogType::Error, "moved it aside")) << "no error was logged";

    // Collects the main files moved aside and leaves out any -wal and -shm companions, which would
    // otherwise count as extra copies.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("kv.db.corrupt-", 0) == 0 &&
            entry.path().filename().string().find("-wal") == std::string::npos &&
            entry.path().filename().string().find("-shm") == std::string::npos)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // kv.db.corrupt-YYYYMMDD-HHMMSS
    EXPECT_EQ(aside[0].filename().string().size(), std::string("kv.db.corrupt-20240101-120000").size());

    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_TRUE(store->SetInt("fresh", 1));
    // Closes the fresh store first, so the last check reads the value from the file and not from
    // memory.
    store.reset();
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Store, CorruptStore,
                         ::testing::Values(CorruptCase{"Garbage", WriteGarbage},
                                           CorruptCase{"DamagedPages", DamagePages},
                                           CorruptCase{"Directory", DirectoryInItsPlace},
                                           CorruptCase{"ForeignLayout", ForeignDatabase}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    // Two corrupt files within the same second get two names; the first copy keeps its bytes.
    WriteGarbage(StoreFile());
    // Opening moves the garbage aside and starts a new file; the reset closes it at once so that
    // the next line can overwrite it.
    Open().reset();
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << "second garbage, quite different";
    Open().reset();
    // Identical contents collapse into one entry. Two copies with two different contents show that
    // the second move did not replace the first copy.
    std::set<std::string> contents;
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("kv.db.corrupt-", 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        ++copies;
        std::ifstream in(entry.path(), std::ios::binary);
        contents.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(contents.size(), 2u);
}

TEST_F(StoreTest, AStoreHeldByAnotherConnectionIsLeftAlone) {
    // The temporary store is destroyed at the end of this statement, so it holds no lock when the
    // other connection asks for its own.
    Open()->SetInt("Currency", 1500);
    // Another process (a second game instance, a tester's SQLite shell) holds the file exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock immediately instead of at the first write.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.Contains(LogType::Error, "in use by another process"));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT alone does not release the file; closing the connection
    // does.
    sqlite3_close(other);
    store.reset();
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    EXPECT_EQ(Open()->GetInt("Currency"), 1500);
}

TEST_F(StoreTest, AStoreThatCannotBeOpenedNowIsLeftUntouchedAndTheRunGoesOnInMemory) {
    {
        auto store = Open();
        store->SetInt("Currency", 1500);
    }
    // Without these two files the next open has to create them, which the child's size limit
    // forbids. The store was closed above, so the value must already be in the main file.
    fs::remove(StoreFile().string() + "-wal");
    fs::remove(StoreFile().string() + "-shm");
    const auto before = fs::file_size(StoreFile());
    // A full disk, in a child: no file may grow, so the journal and its index cannot be made.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // A failed expectation in the child would not reach the parent's results, so the child reports
    // by exit code: 2 for a persistent store, 3 for a missing message, 4 for a file moved aside, 5
    // if the limit could not be set.
    if (child == 0) {
        // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
        // write fail with an error that the store has to handle.
        signal(SIGXFSZ, SIG_IGN);
        // The limit applies to this process alone, which is why the test forks: the parent must
        // still be able to write files afterwards.
        rlimit limit{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(5);
        LogCapture log;
        auto store = Open();
        if (store->persistent()) _exit(2);
        if (!log.Contains(LogType::Error, "left untouched")) _exit(3);
        if (log.Contains(LogType::Error, "moved it aside")) _exit(4);
        store->SetInt("Currency", 1);  // in memory only
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    EXPECT_EQ(fs::file_size(StoreFile()), before);
    EXPECT_EQ(Open()->GetInt("Currency"), 1500);
}

TEST_F(StoreTest, OpeningAsItIsTellsDamagedFromUnavailableAndMovesNothing) {
    WriteGarbage(StoreFile());
    KeyValueStore::OpenProblem problem = KeyValueStore::OpenProblem::None;
    std::string error;
    EXPECT_EQ(KeyValueStore::OpenSqliteAsIs(StoreFile(), problem, error), nullptr);
    EXPECT_EQ(problem, KeyValueStore::OpenProblem::Damaged) << error;
    // The variable still holds Damaged from the first call, so the next check also shows that each
    // call sets its own result.
    EXPECT_EQ(KeyValueStore::OpenSqliteAsIs(dir.path() / "no folder" / "kv.db", problem, error), nullptr);
    EXPECT_EQ(problem, KeyValueStore::OpenProblem::Unavailable) << error;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    // Just the garbage file remains: no copy, no fresh database, and the missing folder was not
    // created either.
    EXPECT_EQ(files, 1);
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemoryAndSaysSo) {
    std::ofstream(dir.path() / "plain file") << "x";
    LogCapture log;
    // A regular file stands where the folder should be, so the folder can be neither used nor
    // created.
    auto store = KeyValueStore::OpenSqlite(dir.path() / "plain file" / "kv.db");
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.Contains(LogType::Error, "in memory only"));
    EXPECT_TRUE(store->SetInt("still works", 3));
    EXPECT_EQ(store->GetInt("still works"), 3);
}

// A backend that refuses every write, like a full disk.
class RefusingBackend : public KeyValueStore::Backend {
public:
    // Loading succeeds with no entries, so the store starts normally and the first failure is the
    // write itself.
    std::vector<std::pair<std::string, KeyValueStore::Value>> LoadAll() override { return {}; }
    bool Put(std::string_view, const KeyValueStore::Value&) override { return false; }
    bool Erase(std::string_view) override { return false; }
    bool EraseAll() override { return false; }
    std::string Describe() const override { return "refusing"; }
};

TEST_F(StoreTest, AFailedWriteIsReportedNotHidden) {
    KeyValueStore store(std::make_unique<RefusingBackend>());
    LogCapture log;
    EXPECT_FALSE(store.SetInt("Currency", 5));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"Currency\" was not saved"));
    EXPECT_EQ(store.GetInt("Currency"), 5);  // the run goes on with the value it set
}

TEST(PrefsTest, ReachesTheStoreOfTheCurrentContext) {
    {
        EngineContext ctx;
        Prefs::SetInt("Currency", 1200);
        Prefs::SetString("Version", "1.2");
        EXPECT_EQ(Prefs::GetInt("Currency", 1000), 1200);
        // Reads through the context directly, to show that Prefs wrote into this context's store
        // and not into one of its own.
        EXPECT_EQ(ctx.Get<KeyValueStore>().GetString("Version"), "1.2");
        Prefs::DeleteKey("Version");
        EXPECT_FALSE(Prefs::HasKey("Version"));
    }
    // Created after the first context was destroyed, so the default of 1000 must come back instead
    // of the 1200 set there. No store is installed in it, and the one it supplies is in memory.
    EngineContext fresh;
    EXPECT_EQ(Prefs::GetInt("Currency", 1000), 1000) << "a value leaked from the previous context";
    EXPECT_FALSE(fresh.Get<KeyValueStore>().persistent());
}

TEST_F(StoreTest, PrefsWriteThroughAnInstalledSqliteStore) {
    {
        EngineContext ctx;
        // The context takes over the store, so the end of this scope closes the file before it is
        // opened again below.
        ctx.Set<KeyValueStore>(Open());
        Prefs::SetFloat("blendValueKey", 37.5f);
        Prefs::Save();
    }
    EXPECT_EQ(Open()->GetFloat("blendValueKey"), 37.5f);
}

}  // namespace
}  // namespace platform
