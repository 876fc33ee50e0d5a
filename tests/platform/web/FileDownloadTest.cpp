/*
 * Runs real downloads from a loopback server into a temporary folder and checks both what the
 * callbacks report and what is left on disk. A test builds its options, starts the download with
 * callbacks that record into an Outcome, pumps engine frames until the result arrives, and then
 * inspects the Outcome and the files. Callbacks are delivered while frames run, so a test that
 * does not pump sees no result. The cases cover success, an error status, timeout, cancelling,
 * existing files, an unusable folder and byte caps.
 */
#include "platform/web/FileDownload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/web/WebClient.h"
#include "platform/web/WebTestServer.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::PumpUntil;

// Binary mode keeps the byte count exact, so sizes can be compared with what the server sent. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes the file before the function returns. Folders are not created here,
// so callers make the parent directory first.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }

    // Everything the callbacks of one download reported. The two counters exist to catch calls
    // that must not happen: a second finish, or progress after the finish.
    struct Outcome {
        std::vector<float> progress;
        std::optional<FileDownloadResult> result;
        int finishedCalls = 0;
        int progressAfterEnd = 0;
    };

    // The callbacks hold a reference to `out`, so it has to outlive the download; tests wait for
    // the result before their Outcome goes out of scope. The returned handle may be dropped, as
    // several tests do, and the download still runs to its end.
    std::shared_ptr<FileDownload> Start(FileDownloadOptions options, Outcome& out) {
        return FileDownload::Start(
            std::move(options),
            [&out](float p) {
                if (out.result) ++out.progressAfterEnd;
                out.progress.push_back(p);
            },
            [&out](const FileDownloadResult& r) {
                // A repeated finish would overwrite the result unnoticed, hence the separate
                // count.
                out.result = r;
                ++out.finishedCalls;
            });
    }

    // The "nested" folder is not created here, so a successful download also shows that missing
    // parent folders get made.
    FileDownloadOptions Options(std::string_view route, int timeoutMs = 5000) {
        FileDownloadOptions o;
        o.url = web.server.Url(route);
        o.destination = dir.path() / "nested" / "file.bin";
        o.timeoutMs = timeoutMs;
        return o;
    }

    // Gives up after the pump's default of 5 seconds and returns false, which callers assert on
    // before they dereference the result.
    bool Wait(Outcome& out) {
        return PumpUntil(ctx, [&] { return out.result.has_value(); });
    }

    // Nothing under the final name and no partial file beside it.
    void ExpectNoFiles(const fs::path& dest) {
        EXPECT_FALSE(fs::exists(dest));
        EXPECT_FALSE(fs::exists(fs::path(dest.string() + ".part")));
    }

    EngineContext ctx;
    test::WebTestServer web;
    test::TempDir dir;
};

TEST_F(FileDownloadTest, WritesTheFileReportingRisingProgressAndTheReplyHeaders) {
    Outcome out;
    FileDownloadOptions options = Options("/big");
    auto download = Start(options, out);
    ASSERT_TRUE(Wait(out));
    ASSERT_TRUE(out.result->Succeeded()) << out.result->errorMessage;
    EXPECT_EQ(out.finishedCalls, 1);
    EXPECT_EQ(out.result->headers.Get("Content-Type"), "video/mp4");
    EXPECT_EQ(out.result->bytes, test::WebTestServer::kBigSize);

    std::string body = ReadFile(options.destination);
    ASSERT_EQ(body.size(), test::WebTestServer::kBigSize);
    EXPECT_EQ(body.substr(0, 3), "abc");
    // The server fills byte i with 'a' + i % 26, so index 26 is where the alphabet starts over.
    EXPECT_EQ(body[26], 'a');
    EXPECT_FALSE(fs::exists(options.destination.string() + ".part"));

    ASSERT_FALSE(out.progress.empty());
    EXPECT_FLOAT_EQ(out.progress.back(), 1.0f);
    // Strictly rising: a repeated value fails as well as a falling one.
    for (std::size_t i = 1; i < out.progress.size(); ++i) EXPECT_GT(out.progress[i], out.progress[i - 1]);
    EXPECT_TRUE(download->IsDone());
    EXPECT_FLOAT_EQ(download->progress(), 1.0f);
    EXPECT_EQ(out.progressAfterEnd, 0);
}

TEST_F(FileDownloadTest, ErrorReplyLeavesNoFile) {
    Outcome out;
    FileDownloadOptions options = Options("/missing");
    Start(options, out);
    ASSERT_TRUE(Wait(out));
    // A 404 is a complete reply, so `error` stays None; only the status makes Succeeded() false.
    // Code that looks at `error` alone would take this for a success.
    EXPECT_EQ(out.result->error, WebError::None);
    EXPECT_EQ(out.result->status, 404);
    EXPECT_FALSE(out.result->Succeeded());
    ExpectNoFiles(options.destination);
}

TEST_F(FileDownloadTest, TimeoutFailsAndKeepsTheFormerFileIntact) {
    Outcome out;
    // The stream takes about 2 s (200 chunks, 10 ms apart), so a limit of 150 ms expires in the
    // middle of the transfer.
    FileDownloadOptions options = Options("/stream", 150);
    fs::create_directories(options.destination.parent_path());
    WriteFile(options.destination, "former");
    Start(options, out);
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.result->error, WebError::Timeout);
    EXPECT_FALSE(out.result->Succeeded());
    // Incoming data must not touch the final name before the transfer is complete, or the former
    // content would be lost here.
    EXPECT_EQ(ReadFile(options.destination), "former");
    EXPECT_FALSE(fs::exists(options.destination.string() + ".part"));
}

TEST_F(FileDownloadTest, CancelMidTransferEndsOnceWithoutFileOrLaterProgress) {
    Outcome out;
    FileDownloadOptions options = Options("/stream");
    auto download = Start(options, out);
    // Waiting for the first progress report makes sure the cancel hits a transfer that is already
    // receiving data.
    ASSERT_TRUE(PumpUntil(ctx, [&] { return !out.progress.empty(); }));
    download->Cancel();
    // The limit of 1 s is shorter than the stream's 2 s, so a cancel that merely let the transfer
    // run out would fail.
    ASSERT_TRUE(PumpUntil(
        ctx, [&] { return out.result.has_value(); }, 1.0));
    // A few more frames give a late progress report or a second finish the chance to show up in
    // the counters.
    ctx.RunFrames(3);
    EXPECT_EQ(out.result->error, WebError::Cancelled);
    EXPECT_EQ(out.finishedCalls, 1);
    EXPECT_EQ(out.progressAfterEnd, 0);
    EXPECT_LT(out.progress.back(), 1.0f);
    ExpectNoFiles(options.destination);
}

TEST_F(FileDownloadTest, ExistingFileIsKeptWhenOverwritingIsOff) {
    Outcome out;
    FileDownloadOptions options = Options("/big");
    options.overwriteIfExists = false;
    fs::create_directories(options.destination.parent_path());
    WriteFile(options.destination, "mine");
    Start(options, out);
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.result->error, WebError::FileExists);
    EXPECT_EQ(ReadFile(options.destination), "mine");

    // A fresh Outcome is needed: the first one already holds a result, so waiting on it would
    // return at once.
    Outcome again;
    options.overwriteIfExists = true;
    Start(options, again);
    ASSERT_TRUE(Wait(again));
    EXPECT_TRUE(again.result->Succeeded());
    EXPECT_EQ(ReadFile(options.destination).size(), test::WebTestServer::kBigSize);
}

TEST_F(FileDownloadTest, UnwritableDestinationIsAWriteFailure) {
    Outcome out;
    FileDownloadOptions options = Options("/big");
    WriteFile(dir.path() / "plainfile", "x");
    // No directory can be created under a regular file. The failure has to arrive through the
    // finish callback like any other result.
    options.destination = dir.path() / "plainfile" / "inside.bin";  // a file stands where the folder should be
    Start(options, out);
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.result->error, WebError::WriteFailed);
    EXPECT_FALSE(out.result->Succeeded());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Replies and downloads past their byte cap are aborted while they stream: a declared length, and a stream of
// unknown length (which would run for two seconds).
TEST_F(FileDownloadTest, RepliesAndDownloadsPastTheirCapAreAbortedWhileStreaming) {
    // The cap is inclusive: 262144 bytes pass under a cap of 262144 and fail under 262143. The
    // 5000 of the last case is far below the 200000 bytes /stream can send.
    struct Case {
        const char* route;
        std::uint64_t cap;
        bool passes;
    } cases[] = {{"/big", test::WebTestServer::kBigSize, true},
                 {"/big", test::WebTestServer::kBigSize - 1, false},
                 {"/stream", 5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " capped at " + std::to_string(c.cap));
        WebRequest request = WebRequest::Get(web.server.Url(c.route));
        request.maxBytes = c.cap;
        std::optional<WebResponse> reply;
        const double started = Time::realtimeSinceStartup();
        WebClient::Send(std::move(request), [&](const WebResponse& r) { reply = r; });
        ASSERT_TRUE(PumpUntil(ctx, [&] { return reply.has_value(); }));
        EXPECT_EQ(reply->error, c.passes ? WebError::None : WebError::TooLarge) << reply->errorMessage;
        if (!c.passes) {
            EXPECT_TRUE(reply->body.empty());
            // Letting /stream run out takes about 2 s, so finishing within 1.5 s shows that the
            // transfer was cut short. The rejected reply also hands over none of the bytes
            // received so far.
            EXPECT_LT(Time::realtimeSinceStartup() - started, 1.5);
        }

        // The same route and cap go through FileDownload as well, since both ways of fetching have
        // to respect maxBytes.
        FileDownloadOptions options = Options(c.route);
        options.destination = dir.path() / (std::string(c.route + 1) + std::to_string(c.cap) + ".bin");
        options.maxBytes = c.cap;
        // A case of its own file: a failed download keeps whatever an earlier one left under the same name.
        options.destination = dir.path() / "capped" / (std::to_string(&c - cases) + ".bin");
        Outcome out;
        auto download = Start(options, out);
        ASSERT_TRUE(Wait(out));
        EXPECT_EQ(out.result->error, c.passes ? WebError::None : WebError::TooLarge);
        if (!c.passes) ExpectNoFiles(options.destination);
    }
}

}  // namespace
}  // namespace platform
