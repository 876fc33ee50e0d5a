/*
 * Checks the JSON text that record structs turn into and the records read back from it. Each
 * struct is registered with DUNMERE_JSON_RECORD, then goes through JsonUtility::ToJson and
 * FromJson, against literal text or in a round trip. Text that cannot be read as the record must
 * give no value and log an error, while members missing from the text keep the struct's
 * initializers.
 */
#include "platform/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Debug.h"

namespace records {

struct DigData {
    int currentLevel = 0;
    std::vector<bool> DiggedCubeIndexes;
};
DUNMERE_JSON_RECORD(DigData, currentLevel, DiggedCubeIndexes)

enum class Kind { None = 0, Sell = 1, Hire = 4 };

// Members declared against alphabetical order, an enumeration list and a nested record.
struct Tutorial {
    std::vector<Kind> TypeList;
    std::vector<bool> IsCompletedList;
    std::string note = "default note";
    float ratio = 0.5f;
};
DUNMERE_JSON_RECORD(Tutorial, TypeList, IsCompletedList, note, ratio)

struct Outer {
    int zeta = 1;
    std::vector<DigData> areas;
    int alpha = 2;
};
DUNMERE_JSON_RECORD(Outer, zeta, areas, alpha)

}  // namespace records

namespace platform {
namespace {

using records::DigData;

TEST(JsonRecordTest, WritesCompactTextInDeclarationOrder) {
    EXPECT_EQ(JsonUtility::ToJson(DigData{0, {true}}), R"({"currentLevel":0,"DiggedCubeIndexes":[true]})");
    records::Outer outer;
    outer.areas = {DigData{3, {false, true}}};
    EXPECT_EQ(JsonUtility::ToJson(outer),
              R"({"zeta":1,"areas":[{"currentLevel":3,"DiggedCubeIndexes":[false,true]}],"alpha":2})");
    // Enumerators are written as their numbers, so Hire appears as 4 and not as its position 2.
    // The ratio 0.25 is exact in binary, which keeps rounding digits out of the expected text.
    records::Tutorial tutorial{{records::Kind::Sell, records::Kind::Hire}, {true, false}, "x", 0.25f};
    EXPECT_EQ(JsonUtility::ToJson(tutorial),
              R"({"TypeList":[1,4],"IsCompletedList":[true,false],"note":"x","ratio":0.25})");
}

TEST(JsonRecordTest, RoundTripsAndKeepsDefaultsForMissingMembers) {
    records::Outer outer;
    outer.zeta = -5;
    outer.areas = {DigData{1, {true, false, true}}, DigData{2, {}}};
    auto back = JsonUtility::FromJson<records::Outer>(JsonUtility::ToJson(outer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->zeta, -5);
    ASSERT_EQ(back->areas.size(), 2u);
    EXPECT_EQ(back->areas[0].DiggedCubeIndexes, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(back->areas[1].currentLevel, 2);

    // Three registered members are missing here and one unregistered member is present; neither
    // may make the read fail.
    auto partial = JsonUtility::FromJson<records::Tutorial>(R"({"TypeList":[4],"unknown":true})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->TypeList, std::vector<records::Kind>{records::Kind::Hire});
    EXPECT_EQ(partial->note, "default note");
    EXPECT_EQ(partial->ratio, 0.5f);
}

TEST(JsonRecordTest, TextThatDoesNotFitReadsAsAbsentAndIsLogged) {
    Debug::SetPrintToStderr(false);
    const char* bad[] = {
        "",
        "not json",
        R"({"currentLevel":0,"DiggedCubeIndexes":[tr)",       // cut off mid-write
        R"({"currentLevel":"three"})",                        // wrong member type
        R"({"currentLevel":0,"DiggedCubeIndexes":[1,"x"]})",  // wrong element type
        "[1,2,3]",                                            // not an object
        "null",
        R"({"currentLevel":0} trailing)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A new capture for each text, so that an error logged for an earlier one cannot satisfy
        // this check.
        LogCapture log;
        EXPECT_FALSE(JsonUtility::FromJson<DigData>(text, "DigArea3").has_value());
        EXPECT_TRUE(log.Contains(LogType::Error, "\"DigArea3\" cannot be read"));
    }
    Debug::SetPrintToStderr(true);
}

TEST(JsonRecordTest, InvalidUtf8InTextIsWrittenNotThrown) {
    records::Tutorial tutorial;
    // The bytes 0xff and 0xfe never occur in valid UTF-8. What replaces them is left open, so the
    // comparison below stops after the four characters before them.
    tutorial.note = "bad \xff\xfe bytes";
    std::string text;
    ASSERT_NO_THROW(text = JsonUtility::ToJson(tutorial));
    auto back = JsonUtility::FromJson<records::Tutorial>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note.substr(0, 4), "bad ");
}

}  // namespace
}  // namespace platform
