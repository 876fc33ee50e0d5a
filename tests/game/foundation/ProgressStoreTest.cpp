/*
 * Checks that saved progress and JSON records pass correctly through the key-value store. The
 * fixture gives each test its own engine context, and the static DataManager, Prefs and
 * JSONDataHelper calls act on whichever context is current. Tests write through one layer and read
 * through another, so key names, stored types and the text format are pinned as well as the
 * values. The later tests cover change events, their tie to one context, and records that cannot
 * be parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/DataManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::Prefs;

namespace {

struct SampleRecord {
    int count = 0;
    std::vector<bool> flags;
    std::string label = "none";
};
// The order of the names here is the order of members in the saved text, which the round-trip test
// compares character by character.
DUNMERE_JSON_RECORD(SampleRecord, count, flags, label)

class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Debug::SetPrintToStderr(false); }
    // Built before SetUp runs and destroyed with the fixture, so no stored value or listener
    // carries over from one test to the next.
    platform::EngineContext ctx;
};

TEST_F(ProgressStoreTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(DataManager::Currency(), 1000);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
    EXPECT_EQ(DataManager::PlayerPlayCount(), 0);
    EXPECT_EQ(DataManager::MapLevel(), 0);
    EXPECT_EQ(DataManager::HelperAmount(), 0);
    EXPECT_TRUE(DataManager::FirstOpen());
    EXPECT_TRUE(DataManager::Vibration());
    EXPECT_EQ(DataManager::Version(), "");
    EXPECT_EQ(DataManager::UnlockCost(), 100);
    // Reading a default writes nothing.
    EXPECT_EQ(Prefs::Store().Count(), 0u);
}

// Each value lands under its save key with its type.
TEST_F(ProgressStoreTest, WritesGoToTheirKeys) {
    struct Case {
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*write)();
        int stored;
    };
    const Case cases[] = {
        {"Currency", [] { DataManager::SetCurrency(1234); }, 1234},
        {"ArtifactAmount", [] { DataManager::SetArtifactAmount(7); }, 7},
        {"PlayerLevel", [] { DataManager::SetCurrentLevel(4); }, 4},
        {"PlayerPlayCount", [] { DataManager::SetPlayerPlayCount(9); }, 9},
        {"MapLevelKey", [] { DataManager::SetMapLevel(2); }, 2},
        {"HelperAmountKey", [] { DataManager::SetHelperAmount(3); }, 3},
        {"FirstOpen", [] { DataManager::SetFirstOpen(false); }, 0},
        {"Vibration", [] { DataManager::SetVibration(false); }, 0},
        {"UnlockCost", [] { DataManager::SetUnlockCost(250); }, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.write();
        // Asserted rather than expected: with a wrong type the read below would say nothing useful
        // about the value.
        ASSERT_EQ(Prefs::Store().TypeOf(c.key), platform::KeyValueStore::Type::Int);
        // The fallback of -1 differs from every expected number, so a missing key cannot pass, not
        // even for the flags stored as 0.
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.stored);
    }
    DataManager::SetVersion("1.4.2");
    EXPECT_EQ(Prefs::Store().TypeOf("Version"), platform::KeyValueStore::Type::String);
    EXPECT_EQ(DataManager::Version(), "1.4.2");
    EXPECT_EQ(DataManager::Currency(), 1234);
    EXPECT_FALSE(DataManager::FirstOpen());
}

TEST_F(ProgressStoreTest, StoredBoolsReadTrueOnlyForOne) {
    // Only exactly 1 counts as true; 2 and -1 read as false, unlike the usual C++ conversion of
    // nonzero integers.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        Prefs::SetInt("FirstOpen", stored);
        Prefs::SetInt("Vibration", stored);
        EXPECT_EQ(DataManager::FirstOpen(), expected);
        EXPECT_EQ(DataManager::Vibration(), expected);
    }
    DataManager::SetFirstOpen(true);
    EXPECT_EQ(Prefs::GetInt("FirstOpen"), 1);
}

TEST_F(ProgressStoreTest, ChangeEventsFireOncePerWriteEvenWithoutChange) {
    std::vector<std::string> heard;
    auto a =
        DataManager::OnCurrencyUpdate.Add([&] { heard.push_back("coins " + std::to_string(DataManager::Currency())); });
    auto b = DataManager::OnArtifactUpdate.Add([&] { heard.push_back("artifacts"); });
    auto c = DataManager::OnLevelUpdate.Add([&] { heard.push_back("level"); });
    DataManager::SetCurrency(1000);  // same as the default
    DataManager::SetCurrency(1000);
    DataManager::SetArtifactAmount(0);
    DataManager::SetCurrentLevel(1);
    // Writes of values without an event raise nothing.
    DataManager::SetMapLevel(1);
    DataManager::SetPlayerPlayCount(1);
    DataManager::SetHelperAmount(1);
    // Two currency writes, one artifact write and one level write give four entries, in call
    // order.
    EXPECT_EQ(heard, (std::vector<std::string>{"coins 1000", "coins 1000", "artifacts", "level"}));
    a.Reset();
    // With its subscription reset, the currency listener stays silent and the count remains four.
    DataManager::SetCurrency(5);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ProgressStoreTest, EventListenersBelongToTheirContext) {
    int calls = 0;
    auto sub = DataManager::OnCurrencyUpdate.Add([&] { ++calls; });
    {
        // While it lives, this context is the current one; leaving the block makes the outer
        // context current again, so the next write reaches the listener.
        platform::EngineContext inner;  // a fresh world hears nothing of the outer one's listeners
        DataManager::SetCurrency(1);
        EXPECT_EQ(DataManager::OnCurrencyUpdate.ListenerCount(), 0u);
    }
    EXPECT_EQ(calls, 0);
    DataManager::SetCurrency(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ProgressStoreTest, JsonRecordsRoundTripInDeclarationOrder) {
    // A key that was never saved gives an empty optional, not a default record.
    EXPECT_FALSE(JSONDataHelper::LoadData<SampleRecord>("Sample").has_value());
    JSONDataHelper::SaveData(SampleRecord{3, {true, false}, "x"}, "Sample");
    EXPECT_EQ(Prefs::GetString("Sample"), R"({"count":3,"flags":[true,false],"label":"x"})");
    auto back = JSONDataHelper::LoadData<SampleRecord>("Sample");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->count, 3);
    EXPECT_EQ(back->flags, (std::vector<bool>{true, false}));
    // Saving replaces the whole text.
    JSONDataHelper::SaveData(SampleRecord{}, "Sample");
    EXPECT_EQ(Prefs::GetString("Sample"), R"({"count":0,"flags":[],"label":"none"})");
}

TEST_F(ProgressStoreTest, DamagedRecordsReadAsAbsentAndAreLogged) {
    // In turn: text cut short, text that is not JSON, an array in place of an object, a string for
    // a number, and a string among the flags.
    const char* texts[] = {"{\"count\":3,", "not json", "[1,2]", "{\"count\":\"three\"}", "{\"flags\":[1,\"x\"]}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A new capture per text, so an error logged for an earlier one cannot satisfy this check.
        platform::LogCapture log;
        Prefs::SetString("Sample", text);
        EXPECT_FALSE(JSONDataHelper::LoadData<SampleRecord>("Sample").has_value());
        EXPECT_TRUE(log.Contains(platform::LogType::Error, "Sample"));
    }
    // A value of another type under the key is no record either.
    Prefs::SetInt("Sample", 5);
    EXPECT_FALSE(JSONDataHelper::LoadData<SampleRecord>("Sample").has_value());
    // Members missing from the text keep the record's defaults.
    Prefs::SetString("Sample", "{\"count\":2}");
    auto partial = JSONDataHelper::LoadData<SampleRecord>("Sample");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->count, 2);
    EXPECT_EQ(partial->label, "none");
}

}  // namespace
