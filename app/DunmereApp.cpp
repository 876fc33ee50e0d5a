#include "app/DunmereApp.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/PrefsCommand.h"
#include "app/autoplay/Autoplay.h"
#include "app/video/VideoRecorder.h"
#include "framework/core/Core.h"
#include "game/foundation/DataDirectoryEntries.h"
#include "kit/TesterGUI.h"
#include "platform/app/AppPaths.h"
#include "platform/app/Application.h"
#include "platform/app/DataDirectoryLock.h"
#include "platform/app/LogFile.h"
#include "platform/app/Resources.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimelinePlayer.h"
#include "platform/render/gl/FrontEnd.h"
#include "platform/sdk/Sandbox.h"
#include "platform/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace dunmere {

namespace {

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<float> seconds;
    std::string dataDir;
    std::string contentDir;
    uint32_t seed = 12345;
    bool fresh = false;
    bool realTime = false;  // headless frames keep the wall clock's pace
    bool checkContent = false;
    std::string screenshot;   // one PNG of the last frame
    std::string screenshots;  // a folder for a PNG every `every` game seconds
    float every = 5.0f;
    int width = 540, height = 960;
    std::string input;           // an input timeline to play
    std::string recordInput;     // where to write what the player did
    std::string sandboxProfile;  // a named profile of sandbox.json laid over its sections
    bool tester = false;         // the kit's tester overlay, open from the start
    bool autoplay = false;       // the player inside the binary plays
    bool autoplayLog = false;
    std::optional<int> untilMap;  // quit once the autoplay stands on this map
    std::string recordVideo;      // an MP4 of the run
    int videoFps = 30;
};

void RemoveOwnFiles(const fs::path& dataDir) {
    for (const DataDirectoryEntry& entry : DataDirectoryEntries::Game) {
        std::error_code ec;
        fs::path p = dataDir / entry.name;
        if (!fs::exists(fs::symlink_status(p, ec))) continue;
        // A link is removed as a link: never follow it out of the data directory.
        if (fs::is_directory(fs::symlink_status(p, ec)))
            fs::remove_all(p, ec);
        else
            fs::remove(p, ec);
        if (ec) std::fprintf(stderr, "dunmere: could not remove %s: %s\n", p.c_str(), ec.message().c_str());
    }
}

int CheckContent(const fs::path& content) {
    platform::Debug::SetPrintToStderr(false);
    platform::ContentDatabase db;
    db.Load(content);
    std::vector<std::string> problems = db.Check();
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("content OK: %s\n", content.c_str());
        return 0;
    }
    std::printf("%zu problem(s) in %s\n", problems.size(), content.c_str());
    return 1;
}

// NaN passes every comparison-based range check, and an endless run or a zero step would follow.
const CLI::Validator FiniteNumber(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') return "'" + text + "' is not a number";
        // The options are single precision: 1e39 is as endless as infinity.
        if (!std::isfinite(static_cast<float>(v))) return "'" + text + "' is not a finite number";
        return {};
    },
    "FINITE");

// A timeline is a small text file: a device or a pipe (/dev/zero) would be read without end.
constexpr std::uintmax_t kMaxTimelineBytes = 16u << 20;
const CLI::Validator TimelineFile(
    [](std::string& text) -> std::string {
        std::error_code ec;
        const fs::file_status status = fs::status(text, ec);
        if (ec || !fs::exists(status)) return "no file '" + text + "'";
        if (!fs::is_regular_file(status)) return "'" + text + "' is not a regular file";
        const std::uintmax_t size = fs::file_size(text, ec);
        if (ec || size > kMaxTimelineBytes)
            return "'" + text + "' is larger than " + std::to_string(kMaxTimelineBytes >> 20) + " MB";
        return {};
    },
    "TIMELINE");

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The last drawn frame cut to even sizes (the video's colour format halves them).
std::vector<unsigned char> EvenFrame(platform::gl::GlContext& gl) {
    std::vector<unsigned char> pixels = gl.ReadPixels();
    const int w = gl.width(), h = gl.height(), ew = w & ~1, eh = h & ~1;
    if (ew == w && eh == h) return pixels;
    std::vector<unsigned char> out(static_cast<std::size_t>(ew) * eh * 4);
    for (int y = 0; y < eh; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * w * 4, ew * 4,
                    out.data() + static_cast<std::size_t>(y) * ew * 4);
    return out;
}

int RunGame(platform::EngineContext& ctx, const Options& o) {
    bool windowed = !o.headless && HasDisplay();
    bool offscreen = !windowed && (!o.screenshot.empty() || !o.screenshots.empty() || !o.recordVideo.empty());

    // The picture first: whether a window opens decides how the engine keeps time.
    std::unique_ptr<platform::gl::FrontEnd> frontEnd;
    if (windowed || offscreen) {
        platform::gl::FrontEnd::Options fo;
        fo.windowed = windowed;
        fo.width = o.width;
        fo.height = o.height;
        std::string error;
        frontEnd = platform::gl::FrontEnd::Create(fo, error);
        if (!frontEnd) {
            std::fprintf(stderr, "dunmere: no picture (%s); running headless\n", error.c_str());
            windowed = false;
        }
    }

    ctx.SetHeadless(!windowed);
    if (frontEnd) frontEnd->Attach(ctx);

    fs::path dataDir = platform::Application::persistentDataPath();
    auto logFile = platform::LogFile::OpenInDataDirectory();
    ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dataDir / "kv.db"));

    auto& content = ctx.Set(std::make_unique<platform::ContentDatabase>());
    if (!content.Load(platform::Application::contentDirectory()))
        platform::Debug::LogError("Content has problems; run `dunmere --check-content` for the full list.");

    if (!o.input.empty() && o.autoplay) {
        std::fprintf(stderr, "dunmere: --input and --autoplay both steer; choose one\n");
        return 2;
    }
    if (!o.input.empty()) {
        platform::InputTimeline timeline;
        std::string error;
        if (!platform::InputTimeline::Load(o.input, timeline, error)) {
            std::fprintf(stderr, "dunmere: %s\n", error.c_str());
            return 2;
        }
        platform::Input::SetDriver(std::make_shared<platform::InputTimelinePlayer>(std::move(timeline)));
    }
    std::shared_ptr<autoplay::Autoplay> player;
    if (o.autoplay) {
        player = std::make_shared<autoplay::Autoplay>(autoplay::Autoplay::Options{o.autoplayLog, o.seed});
        platform::Input::SetDriver(player);
    }
    std::unique_ptr<platform::InputRecorder> recorder;
    if (!o.recordInput.empty()) {
        // Written as it happens, so a killed run keeps what was recorded.
        recorder = std::make_unique<platform::InputRecorder>();
        std::string error;
        if (!recorder->OpenFile(o.recordInput, error)) {
            std::fprintf(stderr, "dunmere: %s\n", error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    if (!o.screenshots.empty()) fs::create_directories(o.screenshots, ec);
    VideoRecorder video;
    if (!o.recordVideo.empty()) {
        std::string error;
        if (!frontEnd) {
            std::fprintf(stderr, "dunmere: no picture to record a video from\n");
        } else if (!video.Open(o.recordVideo, frontEnd->context().width() & ~1, frontEnd->context().height() & ~1,
                               o.videoFps, error)) {
            std::fprintf(stderr, "dunmere: %s\n", error.c_str());
            return 2;
        }
    }
    double nextVideoFrame = 0.0;
    // The framework's host starts itself when the application has loaded, before the first scene.
    Tessaril::Core::InitializeOnLoad();
    ctx.scene().LoadNow("GameScene");

    auto& t = ctx.time();
    const double endTime = o.seconds ? t.unscaledTime + *o.seconds : -1.0;
    const int64_t endFrame = o.frames ? t.frameCount + *o.frames : -1;
    const double headlessDefault = t.unscaledTime + 10.0;  // headless with no limit given: ten seconds
    double nextShot = 0.0;
    int shotIndex = 0;
    const double step = ctx.options().fixedDeltaTime;
    const auto wallStart = std::chrono::steady_clock::now();
    const double gameStart = t.unscaledTime;
    // Whether the loop stops after one more frame that starts now (headless time advances by the fixed step).
    auto lastFrame = [&] {
        if (endFrame >= 0 && t.frameCount + 1 >= endFrame) return true;
        if (endTime >= 0 && t.unscaledTime + step + 1e-9 >= endTime) return true;
        return !windowed && endTime < 0 && endFrame < 0 && t.unscaledTime + step + 1e-9 >= headlessDefault;
    };
    for (;;) {
        if (endFrame >= 0 && t.frameCount >= endFrame) break;
        if (endTime >= 0 && t.unscaledTime + 1e-9 >= endTime) break;
        if (!windowed && endTime < 0 && endFrame < 0 && t.unscaledTime + 1e-9 >= headlessDefault) break;
        if (frontEnd) {
            frontEnd->PollEvents();
            if (!frontEnd->running()) break;
        }
        const double frameTime = t.time;  // the game time this frame draws
        const bool shotDue = !o.screenshots.empty() && frameTime + 1e-9 >= nextShot;
        const bool videoDue = video.isOpen() && frameTime + 1e-9 >= nextVideoFrame;
        // Off screen, only the frames that are saved are drawn.
        if (frontEnd && offscreen) frontEnd->SetDrawing(shotDue || videoDue || (!o.screenshot.empty() && lastFrame()));
        ctx.RunFrame();
        if (platform::Application::quitRequested()) break;
        if (player && o.untilMap && player->mapSeen() >= *o.untilMap) {
            std::printf("autoplay: on map %d after %.1f game seconds\n", player->mapSeen(), t.time);
            break;
        }
        if (frontEnd && shotDue) {
            char name[64];
            std::snprintf(name, sizeof name, "frame-%04d-%07.2fs.png", shotIndex++, frameTime);
            frontEnd->Screenshot((fs::path(o.screenshots) / name).string());
            nextShot += o.every;
        }
        if (videoDue) {
            video.AddFrame(EvenFrame(frontEnd->context()));
            nextVideoFrame += 1.0 / o.videoFps;
        }
        if (frontEnd) frontEnd->Pace();
        // Outside work (downloads, servers) then sees as much wall time as the game sees game time.
        if (o.realTime && !windowed)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(t.unscaledTime - gameStart));
    }
    if (frontEnd && !o.screenshot.empty()) {
        // A run that ended otherwise than foreseen (a quit, a closed window) draws its last state now.
        if (!frontEnd->drewLastFrame()) frontEnd->DrawNow();
        if (frontEnd->Screenshot(o.screenshot) && frontEnd->FinishScreenshots())
            std::printf("screenshot: %s\n", o.screenshot.c_str());
    }
    if (frontEnd && !frontEnd->FinishScreenshots())
        std::fprintf(stderr, "dunmere: some screenshots were not written\n");
    if (!o.screenshots.empty()) std::printf("screenshots: %s (%d files)\n", o.screenshots.c_str(), shotIndex);
    if (video.isOpen()) {
        const int frames = video.framesWritten();
        const std::string codec = video.codecName();
        if (video.Close())
            std::printf("video: %s (%s, %d frames at %d fps)\n", o.recordVideo.c_str(), codec.c_str(),
                        video.framesWritten(), o.videoFps);
        else
            std::fprintf(stderr, "dunmere: video %s: %s (%d frames)\n", o.recordVideo.c_str(),
                         video.lastError().c_str(), frames);
    }
    platform::Application::NotifyQuit();
    // The framework's services stop in order (downloads cancelled, the sandbox servers shut), as they do when the
    // application quits on a device; the stop of asynchronous services needs a few frames.
    if (Tessaril::Core::IsInitialized()) {
        Tessaril::Core::Deinitialize();
        for (int frame = 0; frame < 60 && Tessaril::Core::IsDeinitializing(); ++frame) ctx.RunFrame();
    }
    return platform::Application::exitCode();
}

}  // namespace

int RunDunmere(int argc, char** argv) {
    CLI::App app{"Dunmere: dig, find, sell, build."};
    app.set_version_flag("--version", platform::Application::version());
    Options o;
    app.add_flag("--headless", o.headless, "Run without a window (also the default where no display exists)");
    app.add_option("--frames", o.frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Run this many game seconds, then quit")
        ->check(FiniteNumber)
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Data directory (default $XDG_DATA_HOME/dunmere)");
    app.add_option("--content", o.contentDir, "Content directory (default: the shipped content)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--seed", o.seed, "Random seed, for reproducible runs");
    app.add_flag("--fresh", o.fresh, "Start from an empty store (removes only Dunmere's own files)");
    app.add_flag("--real-time", o.realTime,
                 "Headless: keep the wall clock's pace (downloads and servers get the time the game sees)");
    app.add_flag("--check-content", o.checkContent, "Validate every content file and report each problem");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (rendered off screen when headless)");
    app.add_option("--screenshots", o.screenshots, "Write a PNG every --every game seconds into this folder");
    app.add_option("--every", o.every, "Game seconds between screenshots")
        ->check(FiniteNumber)
        ->check(CLI::PositiveNumber);
    app.add_option("--width", o.width, "Window or screenshot width in pixels")->check(CLI::Range(64, 8192));
    app.add_option("--height", o.height, "Window or screenshot height in pixels")->check(CLI::Range(64, 8192));
    app.add_option("--input", o.input, "Play an input timeline (joystick directions and button presses)")
        ->check(TimelineFile);
    app.add_option("--record-input", o.recordInput, "Write what the player did as an input timeline");
    app.add_option("--sandbox-profile", o.sandboxProfile,
                   "Lay this profile of sandbox.json over its settings (\"pacing\": ads paced to be seen quickly; "
                   "\"crosspromo\": every ad the publisher's own)");
    app.add_flag("--tester", o.tester,
                 "Open the kit's tester overlay at start (its state and buttons; F1 or the corner taps toggle it)");
    app.add_flag("--autoplay", o.autoplay,
                 "Let the player inside the binary play (it sees the screen, uses the stick)");
    app.add_flag("--autoplay-log", o.autoplayLog, "With --autoplay: one line per decision on stderr");
    app.add_option("--until-map", o.untilMap, "With --autoplay: quit once the character stands on this map")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--record-video", o.recordVideo, "Write the run as a video (H.264 MP4 where the encoder exists)");
    app.add_option("--video-fps", o.videoFps, "Frames per game second of --record-video")->check(CLI::Range(1, 120));
    PrefsCommand prefs(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    // The engine context holds the application's state (folders, settings), so it comes first.
    platform::EngineContext::Options engineOptions;
    engineOptions.seed = o.seed;
    platform::EngineContext ctx(engineOptions);
    if (!o.dataDir.empty()) platform::Application::SetDataDirectory(o.dataDir);
    if (!o.contentDir.empty()) platform::Application::SetContentDirectory(o.contentDir);
    platform::Resources::SetRoot(platform::Application::contentDirectory() / "Resources");
    if (!o.sandboxProfile.empty()) platform::Sandbox::SetProfile(o.sandboxProfile);
    if (o.tester) Halvane::HyperCasual::TesterGUI::SetRequestedAtStart(true);

    if (o.checkContent) return CheckContent(platform::Application::contentDirectory());
    const fs::path dataDir = platform::Application::persistentDataPath();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // One game per data directory: the lock is held until the process ends. Reading the store needs no lock.
    platform::DataDirectoryLock lock;
    std::string lockError;
    const bool locked = lock.Acquire(dataDir, lockError);
    if (prefs.selected()) {
        if (!locked && prefs.writes()) {
            std::fprintf(stderr, "dunmere: %s\n", lockError.c_str());
            return 3;
        }
        return prefs.Run(dataDir / "kv.db");
    }
    if (!locked) {
        std::fprintf(stderr, "dunmere: %s\n", lockError.c_str());
        return 3;
    }
    if (o.fresh) RemoveOwnFiles(dataDir);
    return RunGame(ctx, o);
}

}  // namespace dunmere
