#include "platform/storage/OverflowLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/storage/SqliteKeyValueBackend.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Record = OverflowLog::Record;
using Change = KeyValueStore::Change;

// Holds the store's write gate from another thread, as the checkpoints' thread does through a checkpoint.
class CheckpointStandIn {
public:
    explicit CheckpointStandIn(std::mutex& gate) {
        thread_ = std::thread([this, &gate] {
            std::unique_lock held(gate);
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return release_; });
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_; });
    }
    ~CheckpointStandIn() { End(); }
    void End() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false, release_ = false;
};

class OverflowTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }

    fs::path File() const { return dir.path() / "kv.db"; }
    fs::path Overflow() const { return File().string() + OverflowLog::kSuffix; }

    // Opens the store with a view of its backend.
    std::unique_ptr<KeyValueStore> Open() {
        auto backend = SqliteKeyValueBackend::Open(File());
        EXPECT_TRUE(backend);
        backend_ = backend.get();
        return std::make_unique<KeyValueStore>(std::move(backend));
    }

    // What a process killed now leaves: the files as they are, without the shared-memory index.
    fs::path KilledImage(const std::string& name) const {
        const fs::path to = dir.path() / name;
        fs::create_directories(to);
        for (const char* suffix : {"", "-wal", OverflowLog::kSuffix}) {
            const fs::path from = File().string() + suffix;
            if (fs::exists(from)) fs::copy_file(from, to / (std::string("kv.db") + suffix));
        }
        return to / "kv.db";
    }

    test::TempDir dir;
    SqliteKeyValueBackend* backend_ = nullptr;
};

TEST(OverflowLogCodec, EveryKindOfChangeReadsBackAsWritten) {
    Record record{0xFEDCBA9876543210ull,
                  true,
                  {Change{"Currency", KeyValueStore::Value(std::in_place_index<0>, -2147483647 - 1)},
                   Change{"blend", KeyValueStore::Value(std::in_place_index<1>, -0.375f)},
                   Change{"inf", KeyValueStore::Value(std::in_place_index<1>, std::numeric_limits<float>::infinity())},
                   Change{"", KeyValueStore::Value(std::in_place_index<2>, std::string("with\0nul", 8))},
                   Change{"gone", std::nullopt},
                   Change{"DigArea3", KeyValueStore::Value(std::in_place_index<2>, std::string(70000, 'x'))}}};
    std::string bytes;
    OverflowLog::Encode(record, bytes);
    Record back;
    ASSERT_EQ(OverflowLog::Decode(bytes.data(), bytes.size(), back), bytes.size());
    EXPECT_EQ(back.number, record.number);
    EXPECT_TRUE(back.eraseAllFirst);
    ASSERT_EQ(back.changes.size(), record.changes.size());
    for (std::size_t i = 0; i < record.changes.size(); ++i) {
        EXPECT_EQ(back.changes[i].key, record.changes[i].key);
        EXPECT_EQ(back.changes[i].value, record.changes[i].value) << "change " << i;
    }
    // Every shorter prefix is not a whole record.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_EQ(OverflowLog::Decode(bytes.data(), cut, back), 0u) << "cut at " << cut;
}

TEST_F(OverflowTest, WritesDuringACheckpointReturnAtOnceSurviveAKillAndAreFoldedInByTheNextWrite) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("old", 1));
    ASSERT_TRUE(store->SetInt("erased", 2));
    {
        CheckpointStandIn checkpoint(backend_->checkpointer().writeGate());
        // Each returns while the gate is held: were any to wait for it, this test would hang.
        EXPECT_TRUE(store->SetInt("Currency", 10));
        EXPECT_TRUE(store->SetString("DigArea0", "{\"currentLevel\":2}"));
        EXPECT_TRUE(store->DeleteKey("erased"));
        {
            KeyValueStore::Batch batch(*store);
            store->SetFloat("blend", 0.5f);
            store->SetInt("Currency", 25);
        }
        EXPECT_TRUE(backend_->holding());
        EXPECT_GT(fs::file_size(Overflow()), 0u);

        auto killed = KeyValueStore::OpenSqlite(KilledImage("killed"));
        EXPECT_EQ(killed->GetInt("old"), 1);
        EXPECT_EQ(killed->GetInt("Currency"), 25);
        EXPECT_EQ(killed->GetString("DigArea0"), "{\"currentLevel\":2}");
        EXPECT_EQ(killed->GetFloat("blend"), 0.5f);
        EXPECT_FALSE(killed->HasKey("erased"));
        EXPECT_EQ(killed->Count(), 4u);
    }
    // The checkpoint is over: the next write folds the held ones in ahead of itself, and later writes go to the
    // database. The folded records still in the file must never come back over them.
    ASSERT_TRUE(store->SetInt("after", 3));
    EXPECT_FALSE(backend_->holding());
    ASSERT_TRUE(store->SetInt("Currency", 30));
    EXPECT_GT(fs::file_size(Overflow()), 0u);
    auto folded = KeyValueStore::OpenSqlite(KilledImage("folded"));
    EXPECT_EQ(folded->GetInt("Currency"), 30);
    EXPECT_EQ(folded->GetInt("after"), 3);
    EXPECT_FALSE(folded->HasKey("erased"));

    // The file starts over from its beginning: the next held write is shorter than the folded records it partly
    // writes over.
    {
        CheckpointStandIn checkpoint(backend_->checkpointer().writeGate());
        EXPECT_TRUE(store->SetInt("late", 4));
        auto killed = KeyValueStore::OpenSqlite(KilledImage("overwritten"));
        EXPECT_EQ(killed->GetInt("Currency"), 30);
        EXPECT_EQ(killed->GetInt("late"), 4);
        EXPECT_EQ(killed->GetFloat("blend"), 0.5f);
        EXPECT_FALSE(killed->HasKey("erased"));
    }

    // An erase of everything held in the file empties what the database held before it.
    {
        CheckpointStandIn checkpoint(backend_->checkpointer().writeGate());
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_TRUE(store->SetInt("only", 7));
        auto killed = KeyValueStore::OpenSqlite(KilledImage("erasedAll"));
        EXPECT_EQ(killed->Keys(), std::vector<std::string>{"only"});
    }
    store.reset();  // closing folds in what is held and removes the overflow file
    EXPECT_FALSE(fs::exists(Overflow()));
    auto reopened = Open();
    EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"only"});
}

TEST_F(OverflowTest, AFullOverflowFileMakesTheNextWriteWaitForTheCheckpoint) {
    auto store = Open();
    const std::string record(1 << 20, 'r');
    std::atomic<int> done{0};
    std::thread writer;
    {
        CheckpointStandIn checkpoint(backend_->checkpointer().writeGate());
        writer = std::thread([&] {
            for (int i = 0; i < 6; ++i) {
                store->SetString("DigArea" + std::to_string(i), record);
                ++done;
            }
        });
        // Four records fill the file to its bound; the fifth waits for the gate.
        while (done < 4) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(done, 4);
        EXPECT_LE(fs::file_size(Overflow()), static_cast<std::uintmax_t>(SqliteKeyValueBackend::kOverflowLimit) + 4096);
    }
    writer.join();
    EXPECT_EQ(done, 6);
    store.reset();
    auto reopened = Open();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(reopened->GetString("DigArea" + std::to_string(i)).size(), record.size());
}

// Damage at the end of the overflow file (a write cut short): the whole records before it count, the rest is dropped.
struct TailDamage {
    const char* name;
    void (*apply)(const fs::path& file);
};

void PrintTo(const TailDamage& damage, std::ostream* out) { *out << damage.name; }

class OverflowTail : public OverflowTest, public ::testing::WithParamInterface<TailDamage> {};

TEST_P(OverflowTail, DropsOnlyWhatFollowsTheLastWholeRecord) {
    auto store = Open();
    fs::path image;
    {
        CheckpointStandIn checkpoint(backend_->checkpointer().writeGate());
        ASSERT_TRUE(store->SetInt("first", 1));
        ASSERT_TRUE(store->SetString("second", std::string(300, 's')));
        image = KilledImage("image");
    }
    GetParam().apply(image.string() + OverflowLog::kSuffix);
    {
        auto killed = KeyValueStore::OpenSqlite(image);
        EXPECT_EQ(killed->GetInt("first"), 1);
        EXPECT_FALSE(killed->HasKey("second"));
        // Writes go on after the whole records, and the next opening reads them.
        ASSERT_TRUE(killed->SetInt("third", 3));
    }
    auto again = KeyValueStore::OpenSqlite(image);
    EXPECT_EQ(again->GetInt("first"), 1);
    EXPECT_EQ(again->GetInt("third"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Store, OverflowTail,
    ::testing::Values(TailDamage{"CutShort", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 5); }},
                      TailDamage{"FlippedByte",
                                 [](const fs::path& f) {
                                     std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                                     io.seekp(static_cast<std::streamoff>(fs::file_size(f)) - 3);
                                     io.put('\x7f');
                                 }},
                      TailDamage{"LengthBeyondTheEnd",
                                 [](const fs::path& f) {
                                     // The second record's length says far more than the file holds.
                                     std::ifstream in(f, std::ios::binary);
                                     std::string bytes((std::istreambuf_iterator<char>(in)), {});
                                     Record first;
                                     const std::size_t at = OverflowLog::Decode(bytes.data(), bytes.size(), first);
                                     ASSERT_GT(at, 0u);
                                     bytes[at + 3] = '\x10';
                                     std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
