/*
 * Checks that entries sent through the Debug calls end up in a log file in a fixed line format,
 * and that an oversized file is moved aside on the next open. The tests scope the LogFile in a
 * block, so its lifetime decides which entries are recorded, then read the file back as text. The
 * fixture supplies an engine context and a temporary folder, and keeps the messages off stderr
 * while a test runs.
 */
#include "platform/app/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, in which find() returns npos. A check that
// some text is absent therefore proves little unless another check shows that the file has
// content.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    EngineContext ctx;
    test::TempDir dir;
};

TEST_F(LogFileTest, WritesEveryEntryWithItsTypeAndContextToTheDataFolder) {
    Application::SetDataDirectory(dir.path() / "data");
    GameObject& chest = GameObject::Create("Chest");
    {
        auto log = LogFile::OpenInDataDirectory();
        ASSERT_TRUE(log->open());
        EXPECT_EQ(log->path(), dir.path() / "data" / "dunmere.log");
        Debug::Log("info line");
        Debug::LogWarning("warning line", &chest);
        Debug::LogError("error line");
        Debug::LogException("exception line");
        // Visible in the file at once, before the log is closed (a killed process keeps its lines).
        EXPECT_NE(ReadAll(log->path()).find("exception line"), std::string::npos);
    }
    // No LogFile is alive here, so this entry must be missing from the four expected below.
    Debug::Log("after the file was closed");
    const std::string text = ReadAll(dir.path() / "data" / "dunmere.log");
    // The timestamp is checked for its shape alone. A line ending in "[Warning] warning line
    // (Chest)" gives "Warning" and "warning line (Chest)" as the two groups.
    const std::regex line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\w+)\] (.*)$)");
    std::vector<std::string> seen;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        seen.push_back(m[1].str() + ": " + m[2].str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Info: info line", "Warning: warning line (Chest)", "Error: error line",
                                              "Exception: exception line"}));
}

TEST_F(LogFileTest, AppendsAcrossRunsAndRotatesALargeFile) {
    const fs::path file = dir.path() / "dunmere.log";
    {
        LogFile log(file);
        Debug::Log("first run");
    }
    {
        LogFile log(file);
        Debug::Log("second run");
    }
    EXPECT_NE(ReadAll(file).find("first run"), std::string::npos);
    EXPECT_NE(ReadAll(file).find("second run"), std::string::npos);

    // These bytes come on top of the two lines already written, so the file is past kRotateBytes.
    // The temporary stream closes at the end of the statement, before the next LogFile opens the
    // file.
    std::ofstream(file, std::ios::app) << std::string(LogFile::kRotateBytes, 'x');
    {
        LogFile log(file);
        Debug::Log("third run");
    }
    EXPECT_EQ(ReadAll(file).find("first run"), std::string::npos);
    EXPECT_NE(ReadAll(file).find("third run"), std::string::npos);
    // The += operator extends the file name without a separator, giving dunmere.log.1; the /
    // operator would name a child of the log file.
    fs::path previous = file;
    previous += ".1";
    EXPECT_NE(ReadAll(previous).find("first run"), std::string::npos);
}

}  // namespace
}  // namespace platform
