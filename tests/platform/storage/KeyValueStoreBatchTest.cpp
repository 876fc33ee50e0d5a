// Batches of the key-value store: writes grouped into one commit at the end of the outermost batch, never lost
// once the batch's scope has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A backend that keeps its entries in a map (what "the disk" holds) and counts how they got there; it can be
// told to refuse groups and writes of chosen keys, as a full disk or a bad row would.
class CountingBackend : public KeyValueStore::Backend {
public:
    struct Stored {
        std::map<std::string, KeyValueStore::Value> entries;
        int singles = 0;  // Put and Erase calls that stored
        int groups = 0;   // PutAll calls that stored
        std::vector<KeyValueStore::Change> lastGroup;
        bool lastGroupErasedAll = false;
        bool refuseGroups = false;
        std::set<std::string> refusedKeys;
    };
    explicit CountingBackend(Stored& s) : s_(s) {}

    std::vector<std::pair<std::string, KeyValueStore::Value>> LoadAll() override {
        return {s_.entries.begin(), s_.entries.end()};
    }
    bool Put(std::string_view key, const KeyValueStore::Value& value) override {
        if (s_.refusedKeys.contains(std::string(key))) return false;
        s_.entries.insert_or_assign(std::string(key), value);
        ++s_.singles;
        return true;
    }
    bool Erase(std::string_view key) override {
        s_.entries.erase(std::string(key));
        ++s_.singles;
        return true;
    }
    bool EraseAll() override {
        s_.entries.clear();
        ++s_.singles;
        return true;
    }
    bool PutAll(bool eraseAllFirst, const std::vector<KeyValueStore::Change>& changes) override {
        if (s_.refuseGroups) return false;
        for (const auto& c : changes)
            if (s_.refusedKeys.contains(c.key)) return false;  // all or nothing
        if (eraseAllFirst) s_.entries.clear();
        for (const auto& c : changes) {
            if (c.value)
                s_.entries.insert_or_assign(c.key, *c.value);
            else
                s_.entries.erase(c.key);
        }
        ++s_.groups;
        s_.lastGroup = changes;
        s_.lastGroupErasedAll = eraseAllFirst;
        return true;
    }
    std::string Describe() const override { return "counting"; }

private:
    Stored& s_;
};

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        disk.entries.emplace("old", KeyValueStore::Value(std::in_place_index<0>, 1));
        store = std::make_unique<KeyValueStore>(std::make_unique<CountingBackend>(disk));
    }
    void TearDown() override { Debug::SetPrintToStderr(true); }

    CountingBackend::Stored disk;
    std::unique_ptr<KeyValueStore> store;
};

TEST_F(BatchTest, WritesReadBackAtOnceAndReachTheBackendAsOneGroupWhenTheOutermostBatchEnds) {
    {
        KeyValueStore::Batch outer(*store);
        EXPECT_TRUE(store->SetInt("a", 1));
        {
            KeyValueStore::Batch inner(*store);
            EXPECT_TRUE(store->SetString("b", "text"));
            EXPECT_TRUE(store->SetInt("a", 2));
            EXPECT_TRUE(store->DeleteKey("old"));
        }
        EXPECT_TRUE(store->SetFloat("c", 0.5f));
        EXPECT_EQ(store->GetInt("a"), 2);
        EXPECT_EQ(store->GetString("b"), "text");
        EXPECT_FALSE(store->HasKey("old"));
        EXPECT_EQ(disk.singles + disk.groups, 0) << "the inner batch's end must not commit";
        EXPECT_TRUE(disk.entries.contains("old"));
    }
    EXPECT_EQ(disk.singles, 0);
    ASSERT_EQ(disk.groups, 1);
    // One change per key, its last, in the order the keys were first written.
    ASSERT_EQ(disk.lastGroup.size(), 4u);
    EXPECT_EQ(disk.lastGroup[0].key, "a");
    EXPECT_EQ(disk.lastGroup[0].value, KeyValueStore::Value(std::in_place_index<0>, 2));
    EXPECT_EQ(disk.lastGroup[1].key, "b");
    EXPECT_EQ(disk.lastGroup[2].key, "old");
    EXPECT_FALSE(disk.lastGroup[2].value.has_value());
    EXPECT_EQ(disk.lastGroup[3].key, "c");
    EXPECT_FALSE(disk.lastGroupErasedAll);
    EXPECT_EQ(disk.entries.size(), 3u);  // a, b, c
    EXPECT_FALSE(disk.entries.contains("old"));

    // After the batch, writes go through one by one again.
    store->SetInt("a", 3);
    EXPECT_EQ(disk.singles, 1);
    EXPECT_EQ(std::get<int>(disk.entries.at("a")), 3);
}

TEST_F(BatchTest, DeleteAllInsideABatchWipesWhatCameBeforeIt) {
    {
        KeyValueStore::Batch batch(*store);
        store->SetInt("before", 1);
        EXPECT_TRUE(store->DeleteAll());
        store->SetInt("after", 2);
        EXPECT_EQ(store->Keys(), std::vector<std::string>{"after"});
    }
    ASSERT_EQ(disk.groups, 1);
    EXPECT_TRUE(disk.lastGroupErasedAll);
    ASSERT_EQ(disk.entries.size(), 1u);
    EXPECT_EQ(std::get<int>(disk.entries.at("after")), 2);
}

TEST_F(BatchTest, AGroupTheBackendRefusesIsStoredOneByOneAndWhatFailsIsReported) {
    disk.refusedKeys = {"bad"};
    LogCapture log;
    {
        KeyValueStore::Batch batch(*store);
        store->SetInt("good", 1);
        store->SetInt("bad", 2);
        store->SetInt("fine", 3);
    }
    EXPECT_EQ(disk.groups, 0);
    EXPECT_EQ(std::get<int>(disk.entries.at("good")), 1);
    EXPECT_EQ(std::get<int>(disk.entries.at("fine")), 3);
    EXPECT_FALSE(disk.entries.contains("bad"));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"bad\" was not saved"));
    EXPECT_FALSE(log.Contains(LogType::Error, "\"good\""));
    EXPECT_EQ(store->GetInt("bad"), 2);  // the run goes on with the value it set
}

TEST_F(BatchTest, AnotherThreadsWritesAreStoredAtOnceAndWinOverTheBatchsEarlierWrites) {
    KeyValueStore::Batch batch(*store);
    store->SetInt("shared", 1);
    store->SetInt("mine", 1);
    std::thread other([this] {
        KeyValueStore::Batch ignored(*store);  // the main thread's batch is open: this one does nothing
        store->SetInt("shared", 2);
        store->SetInt("theirs", 3);
    });
    other.join();
    // Stored as the other thread's calls returned, without waiting for this batch.
    EXPECT_EQ(std::get<int>(disk.entries.at("shared")), 2);
    EXPECT_EQ(std::get<int>(disk.entries.at("theirs")), 3);
    EXPECT_FALSE(disk.entries.contains("mine"));
    EXPECT_EQ(store->GetInt("shared"), 2);
    store->Flush();  // makes the batch's writes so far durable too
    EXPECT_EQ(std::get<int>(disk.entries.at("mine")), 1);
    EXPECT_EQ(std::get<int>(disk.entries.at("shared")), 2) << "the batch's older write replaced a newer one";
}

TEST_F(BatchTest, TheInMemoryStoreNeedsNoCommit) {
    KeyValueStore memory;
    {
        KeyValueStore::Batch batch(memory);
        memory.SetInt("a", 1);
    }
    EXPECT_EQ(memory.GetInt("a"), 1);
}

class SqliteBatchTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    fs::path StoreFile() const { return dir.path() / "kv.db"; }

    // Rows of the file as another connection sees them.
    int RowsOnDisk() const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(StoreFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        int rows = -1;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    test::TempDir dir;
};

TEST_F(SqliteBatchTest, ABatchIsOneTransactionOfTheFileAndSurvivesAReopen) {
    {
        EngineContext ctx;
        ctx.Set<KeyValueStore>(KeyValueStore::OpenSqlite(StoreFile()));
        Prefs::SetInt("first", 1);
        {
            Prefs::Batch batch;
            for (int i = 0; i < 100; ++i) Prefs::SetInt("k" + std::to_string(i), i);
            Prefs::SetString("k5", "five");
            Prefs::DeleteKey("first");
            EXPECT_EQ(RowsOnDisk(), 1) << "a batch's writes reached the file before the batch ended";
        }
        EXPECT_EQ(RowsOnDisk(), 100);
    }
    auto store = KeyValueStore::OpenSqlite(StoreFile());
    EXPECT_EQ(store->Count(), 100u);
    EXPECT_EQ(store->GetString("k5"), "five");
    EXPECT_EQ(store->GetInt("k99"), 99);
    EXPECT_FALSE(store->HasKey("first"));
}

TEST_F(SqliteBatchTest, EveryBatchThatEndedIsKeptWhenTheWriterIsKilled) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto store = KeyValueStore::OpenSqlite(StoreFile());
        const std::string payload(700, 'v');  // large enough that checkpoints start while writing
        for (int32_t batch = 0;; ++batch) {
            {
                KeyValueStore::Batch scope(*store);
                for (int i = 0; i < 10; ++i) {
                    const std::string n = std::to_string(batch * 10 + i);
                    store->SetString("text" + n, payload + n);
                    store->SetInt("progress", batch * 10 + i);  // rewritten in every batch
                }
            }
            // Only now, the batch's scope ended, are its writes acknowledged.
            if (write(pipeFds[1], &batch, sizeof batch) != sizeof batch) _exit(4);
        }
    }
    close(pipeFds[1]);
    int32_t last = -1, got = 0;
    while (last < 300 && read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    while (read(pipeFds[0], &got, sizeof got) == sizeof got) last = got;
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
    ASSERT_GE(last, 300);

    LogCapture log;
    auto store = KeyValueStore::OpenSqlite(StoreFile());
    EXPECT_EQ(log.Count(LogType::Error), 0);
    const std::string payload(700, 'v');
    int missing = 0;
    for (int32_t i = 0; i < (last + 1) * 10; ++i)
        missing += store->GetString("text" + std::to_string(i)) != payload + std::to_string(i);
    EXPECT_EQ(missing, 0) << "of " << (last + 1) * 10 << " acknowledged writes";
    // The killed batch, if it had begun, is either all there or not at all.
    const int progress = store->GetInt("progress", -1);
    EXPECT_GE(progress, last * 10 + 9);
    EXPECT_EQ(progress % 10, 9);
    EXPECT_EQ(store->HasKey("text" + std::to_string(progress + 1)), false);
}

}  // namespace
}  // namespace platform
