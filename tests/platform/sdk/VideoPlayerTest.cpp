/*
 * Checks video decoding at two levels: a decoder that reads frames one by one from a file, and a
 * player component that shows them on a texture as engine frames run. The decoder tests are tables
 * of shipped creatives with known sizes and frame counts, and of inputs it must refuse on opening.
 * The player tests subscribe to its events, call Play and run frames until an event has arrived,
 * because results come after Play has returned.
 */
#include "platform/sdk/VideoPlayer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/RunVideoFrames.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path kCreatives = fs::path(DUNMERE_CONTENT_DIR) / "crosspromo" / "creatives";

using test::RunVideoFramesUntil;

// Expected size in pixels and exact number of frames; a still image counts as a video of one
// frame.
struct DecodeCase {
    const char* file;
    int width, height, frames;
};

class VideoDecoderShippedTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VideoDecoderShippedTest, DecodesEveryFrameOfTheCreative) {
    const DecodeCase& c = GetParam();
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(kCreatives / c.file, {}, error)) << error;
    EXPECT_EQ(decoder.width(), c.width);
    EXPECT_EQ(decoder.height(), c.height);
    int frames = 0;
    // Below the first timestamp, so a frame at time 0 still passes the strictly increasing check.
    double lastTime = -1;
    VideoDecoder::Frame frame;
    while (decoder.ReadFrame(frame)) {
        ++frames;
        // Four bytes per pixel with no row padding: 256 x 256 gives 262144. The cast comes first
        // so that the product is computed as size_t, not int.
        ASSERT_EQ(frame.pixels->size(), static_cast<std::size_t>(c.width) * c.height * 4);
        EXPECT_GT(frame.time, lastTime) << "frames come in order";
        lastTime = frame.time;
    }
    // The loop ends whenever ReadFrame returns false, so this check is what tells a normal end
    // from a decoding error.
    EXPECT_FALSE(decoder.failed()) << decoder.lastError();
    EXPECT_EQ(frames, c.frames);
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_TRUE(decoder.ReadFrame(frame));
    EXPECT_NEAR(frame.time, 0.0, 1e-6) << "a rewind starts from the first frame";
}

INSTANTIATE_TEST_SUITE_P(Creatives, VideoDecoderShippedTest,
                         ::testing::Values(DecodeCase{"harbour_square.mp4", 256, 256, 100},
                                           DecodeCase{"quarry_square.mp4", 256, 256, 75},
                                           DecodeCase{"harbour_interstitial.mp4", 270, 480, 100},
                                           DecodeCase{"quarry_banner_320x50.png", 320, 50, 1}));

struct RefusedCase {
    const char* name;
    const char* file;  // in the creatives folder, or written by the test when `bytes` is set
    const char* bytes;
    VideoDecoder::Limits limits;
    const char* error;
};

class VideoDecoderRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(VideoDecoderRefusalTest, RefusesBeforeDecodingAnything) {
    const RefusedCase& c = GetParam();
    test::TempDir dir;
    fs::path file = kCreatives / c.file;
    if (c.bytes) {
        file = dir.path() / c.file;
        // The temporary stream is closed at the end of the statement, so the bytes are written out
        // before Open reads the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
    }
    VideoDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.Open(file, c.limits, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(decoder.isOpen());
}

// Limits not named here keep their defaults. In the table one value is too low each time: width
// 128 against a 256-pixel video, 2 s of length, or 1000 bytes of file size.
VideoDecoder::Limits LimitsWith(int maxWidth, double maxSeconds, std::uintmax_t maxBytes) {
    VideoDecoder::Limits l;
    l.maxWidth = maxWidth;
    l.maxSeconds = maxSeconds;
    l.maxBytes = maxBytes;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, VideoDecoderRefusalTest,
    ::testing::Values(RefusedCase{"too_wide", "harbour_square.mp4", nullptr, LimitsWith(128, 120, 64 << 20), "size"},
                      RefusedCase{"too_long", "harbour_square.mp4", nullptr, LimitsWith(2048, 2, 64 << 20), "too long"},
                      RefusedCase{"too_large", "harbour_square.mp4", nullptr, LimitsWith(2048, 120, 1000), "too large"},
                      RefusedCase{"garbage", "noise.mp4", "this is not a video at all, only text", {}, "not a"},
                      RefusedCase{"missing", "nowhere.mp4", nullptr, {}, "no such file"}),
    [](const auto& info) { return std::string(info.param.name); });

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    // Leaves the player set up but not started: handlers are attached first, so a test that calls
    // Play afterwards misses no event. They capture the fixture, and subs keeps them subscribed
    // after this method returns.
    VideoPlayer& Player(const fs::path& file, bool loop) {
        GameObject& host = GameObject::Create("Host");
        VideoPlayer& player = host.AddComponent<VideoPlayer>();
        player.url = file.string();
        player.isLooping = loop;
        player.SetTargetTexture(texture);
        subs += player.prepareCompleted.Add([this] { ++prepared; });
        subs += player.loopPointReached.Add([this] { ++passes; });
        subs += player.errorReceived.Add([this](const std::string& e) { errors.push_back(e); });
        return player;
    }

    EngineContext ctx;
    std::shared_ptr<DynamicTexture> texture = std::make_shared<DynamicTexture>();
    SubscriptionSet subs;
    int prepared = 0, passes = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, LoopingReportsTheEndOfEveryPassAndKeepsPlaying) {
    VideoPlayer& player = Player(kCreatives / "quarry_square.mp4", true);
    player.Play();
    EXPECT_FALSE(texture->HasPixels()) << "nothing before the first decoded frame";
    ASSERT_TRUE(RunVideoFramesUntil(ctx, [&] { return passes == 2; }));
    // One preparation covers both passes: looping does not prepare the file again.
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->height(), 256);
    // A loaded machine may decode behind real time (late frames are skipped), never ahead of it.
    EXPECT_GE(ctx.time().unscaledTime, 5.5) << "two passes of three seconds, in real time";
    // Kept far below the 75 frames of one pass, since a slow machine skips late ones.
    EXPECT_GE(player.framesShown(), 4) << "each pass shows pictures, not only its end";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, WithoutLoopingItStopsAfterOnePassOnItsLastFrame) {
    VideoPlayer& player = Player(kCreatives / "quarry_square.mp4", false);
    player.Play();
    ASSERT_TRUE(RunVideoFramesUntil(ctx, [&] { return passes == 1; }));
    EXPECT_FALSE(player.isPlaying());
    // The version changes when the texture gets new pixels, so an equal value a second later means
    // that nothing was drawn after the end.
    const uint64_t version = texture->version();
    ctx.RunSeconds(1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(texture->version(), version) << "the last frame stays";
    EXPECT_TRUE(texture->HasPixels());
}

TEST_F(VideoPlayerTest, AFileThatDoesNotDecodeIsReportedAndNeverShown) {
    test::TempDir dir;
    const fs::path broken = dir.path() / "broken.mp4";
    std::ofstream(broken, std::ios::binary) << std::string(4096, '\x42');
    // Looping is on, yet the error must stop the player instead of starting another pass.
    VideoPlayer& player = Player(broken, true);
    player.Play();
    ASSERT_TRUE(RunVideoFramesUntil(ctx, [&] { return !errors.empty(); }));
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_FALSE(player.isPlaying());
}

}  // namespace
}  // namespace platform
