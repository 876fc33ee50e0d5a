/*
 * Checks the framework's small helpers for text case and direction, MD5, the error policy, timing,
 * application paths and type names. Many of the tests walk a table of inputs and expected results,
 * so a new case is usually one more row. Tests that only compare return values are plain ones,
 * while those that change the error policy, read log output or need a data folder use the fixture
 * built on CoreTest.
 */
#include <thread>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "CoreTestSupport.h"
#include "framework/core/Application.h"
#include "framework/core/CryptographyUtility.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/Logger.h"
#include "framework/core/Performance.h"
#include "framework/core/TextUtility.h"
#include "framework/core/TypeNames.h"

namespace {

using Tessaril::TextCaseFormat;
using Tessaril::TextUtility;

class UtilitiesTest : public Tessaril::test::CoreTest {};

TEST(TextUtilityTest, SentenceCase) {
    struct Case {
        const char* in;
        char32_t delimiter;
        const char* out;
    };
    // The first letter after each delimiter is raised and the other letters are lowered, so
    // "already Fine" loses its capital F. Outer blanks are trimmed when there is text, yet a
    // string of blanks alone comes back unchanged. The empty sentence in "one..TWO" keeps both
    // dots.
    const Case cases[] = {
        {"hello. WORLD.", U'.', "Hello. World."},
        {"  first. SECOND  ", U'.', "First. Second"},
        {"one..TWO", U'.', "One..Two"},
        {"a;b;C", U';', "A;B;C"},
        {"ÉCOLE. été", U'.', "École. Été"},
        {"", U'.', ""},
        {"   ", U'.', "   "},
        {"already Fine", U'.', "Already fine"},
    };
    icu::Locale english("en", "US");
    for (const Case& c : cases) EXPECT_EQ(TextUtility::ToSentenceCase(c.in, c.delimiter, english), c.out) << c.in;
}

TEST(TextUtilityTest, CaseFormatsFollowTheCulture) {
    icu::Locale english("en", "US");
    icu::Locale turkish("tr", "TR");
    struct Case {
        const char* in;
        TextCaseFormat format;
        const icu::Locale* culture;
        const char* out;
    };
    // Turkish pairs i with İ and ı with I, so ISTANBUL lowers differently under the two cultures.
    // The ß row shows that a result can have more letters than its input.
    const Case cases[] = {
        {"MiXeD", TextCaseFormat::Raw, &english, "MiXeD"},
        {"straße", TextCaseFormat::UpperCase, &english, "STRASSE"},
        {"istanbul", TextCaseFormat::UpperCase, &turkish, "İSTANBUL"},
        {"ISTANBUL", TextCaseFormat::LowerCase, &turkish, "ıstanbul"},
        {"ISTANBUL", TextCaseFormat::LowerCase, &english, "istanbul"},
        {"hELLO wORLD", TextCaseFormat::TitleCase, &english, "Hello World"},
        {"hello. WORLD.", TextCaseFormat::SentenceCase, &english, "Hello. World."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextUtility::ToCase(c.in, c.format, *c.culture), c.out) << c.in;
        // These inputs are free of right-to-left letters, so the visual string must equal the
        // plain case conversion.
        EXPECT_EQ(TextUtility::GetNonWrappedVisualStringFromBdiString(c.in, true, c.format, *c.culture), c.out);
    }
}

TEST(TextUtilityTest, RightToLeftLetters) {
    struct Case {
        const char* name;
        const char* text;
        bool rightToLeft;
    };
    // One right-to-left letter or mark anywhere is enough, as in the mixed Hebrew row.
    // Arabic-Indic digits belong to a separate bidirectional class for numbers and do not count.
    const Case cases[] = {
        {"Hebrew", "abc שלום", true},
        {"Arabic", "مرحبا", true},
        {"Syriac", "ܫܠܡܐ", true},
        {"Thaana", "ދިވެހި", true},
        {"NKo", "ߒߞߏ", true},
        {"Samaritan", "ࠀࠁ", true},
        {"Mandaic", "ࡀࡁ", true},
        {"Arabic presentation form", "ﻼ", true},
        {"Hebrew presentation form", "ﬠ", true},
        {"right-to-left mark", "x\u200Fy", true},
        {"Latin", "Hello", false},
        {"digits and punctuation", "123 ,.!", false},
        {"Arabic-Indic digits are not letters", "٣٤", false},
        {"emoji outside the basic plane", "ok \U0001F600", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft(c.text), c.rightToLeft) << c.name;

    // Positions are UTF-8 byte offsets: a is at 0, the Hebrew letter takes 1 and 2, and the emoji
    // starts at 3. Offset 2 falls on a continuation byte and 99 lies past the end; both give false
    // instead of an error.
    const std::string mixed = "a\u05D0\U0001F600";
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 0));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(mixed, 1));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 2)) << "inside a code point";
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 3));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(mixed, 99));
}

TEST_F(UtilitiesTest, MalformedTextInTheRightToLeftTestIsRaisedThroughTheErrorPolicy) {
    // C3 opens a two-byte sequence whose second byte is missing. The bad byte is the third one,
    // hence 61 62 C3 in the dump and a zero-based position of 2 in the message.
    const std::string bad = "ab\xC3";
    const std::string message = "Exception in Right-To-Left text validation.\nOriginal string:\n" + bad +
                                "\nHex string dump:\n61 62 C3\nInner exception:\nInvalid UTF-8 sequence at byte 2.";
    try {
        TextUtility::IsAnyCharacterRightToLeft(bad);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }

    // With throwing switched off, the same call returns false, and the message that would have
    // been thrown goes to the WouldThrow subscribers and the error log instead.
    Tessaril::Exceptions::SetThrowExceptions(false);
    std::vector<std::string> seen;
    auto sub = Tessaril::Exceptions::WouldThrow().Add([&](const std::exception& e) { seen.emplace_back(e.what()); });
    platform::LogCapture capture;
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(bad));
    // Comparing the whole vector also checks that the subscriber was told exactly once.
    EXPECT_EQ(seen, std::vector<std::string>{message});
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "Exception has not been thrown! " + message));
}

TEST_F(UtilitiesTest, ErrorPolicyRaisesByDefault) {
    // The concrete exception type has to survive the trip through Throw; an exception sliced to
    // its base class would fail this check.
    EXPECT_THROW(Tessaril::Exceptions::Throw(std::invalid_argument("ad")), std::invalid_argument);
    Tessaril::Exceptions::SetThrowExceptions(false);
    platform::LogCapture capture;
    EXPECT_NO_THROW(Tessaril::Exceptions::Throw(std::invalid_argument("ad")));
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "Exception has not been thrown! ad"));
    bool workerThrows = false;
    std::thread([&] { workerThrows = Tessaril::Exceptions::ThrowExceptions(); }).join();
    EXPECT_FALSE(workerThrows) << "workers see the context's policy";
}

TEST(CryptographyUtilityTest, Rfc1321TestSuite) {
    // The two longest rows need a second 64-byte block: 62 characters leave no room for the
    // padding and length that MD5 appends, and 80 characters overflow the first block by
    // themselves.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [text, digest] : cases) {
        EXPECT_EQ(Tessaril::CryptographyUtility::MD5(text), digest) << text;
        // Feeds the same bytes through the span overload, which must agree with the text overload.
        std::string s(text);
        std::vector<uint8_t> bytes(s.begin(), s.end());
        EXPECT_EQ(Tessaril::CryptographyUtility::MD5(std::span<const uint8_t>(bytes)), digest);
    }
    EXPECT_EQ(Tessaril::CryptographyUtility::MD5("\u00E9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f")
        << "the UTF-8 bytes of the text";
}

TEST_F(UtilitiesTest, StopwatchMeasuresNamedExecutions) {
    // Has to be added before the first StartExecution, because the checks at the end count each
    // line that reaches the recording output.
    Tessaril::Log::AddConfig(std::make_shared<Tessaril::test::TestOutputConfig>());
    using Tessaril::Diagnostics::Performance;
    Performance::StartExecution("load");
    // Starting a key that is already running leaves a single entry and logs that the call was
    // ignored.
    Performance::StartExecution("load");
    EXPECT_EQ(Performance::RegisteredExecutions().count("load"), 1u);
    Performance::EndExecution("load");
    // The first EndExecution removed the key, so this one only logs. The last measured time can
    // still be read after the removal.
    Performance::EndExecution("load");
    EXPECT_TRUE(Performance::RegisteredExecutions().empty());
    EXPECT_GE(Performance::LastMeasuredSeconds("load"), 0.0);

    std::vector<std::string> lines;
    for (auto& r : Tessaril::test::RecordingOutput::Sink()) lines.push_back(r.message);
    // The lines come from the second start, the first end and the second end; the first start adds
    // none. The assertion stops the test here if the count is off, so the indexing below stays in
    // range.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "The key load already is measured. ignoring");
    // rfind with position 0 matches only at the start of the string, which makes it a prefix test.
    // The measured time differs from run to run, so just the fixed parts are compared.
    EXPECT_EQ(lines[1].rfind("Execution of load ended. Measured time: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" 60FPS frames"), std::string::npos);
    EXPECT_EQ(lines[2], "The key load already not being currently measured. ignoring");
}

TEST_F(UtilitiesTest, ApplicationPathsAreCachedForWorkerThreads) {
    auto data = UseDataFolder();
    EXPECT_EQ(Tessaril::Application::PersistentDataPath(), data);
    std::filesystem::path seen;
    bool batch = false;
    // The thread is joined before seen and batch are read, so plain variables are enough to carry
    // the results back.
    std::thread([&] {
        seen = Tessaril::Application::GetPath(Tessaril::TargetDirectory::PersistentDataPath);
        batch = Tessaril::Application::IsBatchMode();
    }).join();
    EXPECT_EQ(seen, data);
    EXPECT_TRUE(batch) << "tests run headless";
    // Global stands for no folder of its own here and yields an empty path.
    EXPECT_TRUE(Tessaril::Application::GetPath(Tessaril::TargetDirectory::Global).empty());
}

TEST(TypeNamesTest, DottedFullNames) {
    EXPECT_EQ(Tessaril::TypeNames::Of<Tessaril::FilteredLogger::Logger>(), "Tessaril.FilteredLogger.Logger");
    // Template arguments are dropped together with the scopes inside them, so B::C leaves no trace
    // while Item after the closing bracket is kept.
    EXPECT_EQ(Tessaril::TypeNames::Dotted("A::List<B::C>::Item"), "A.List.Item");
}

}  // namespace
