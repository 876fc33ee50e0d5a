#pragma once
// The application as game, kit and framework code see it: its folders, identity, frame-rate and sleep settings,
// pause and quit notifications and opening addresses in the browser or store. The state behind it belongs to the
// current engine context (ApplicationState).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

class ApplicationState;

// Values of Application::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;     // keep the screen on
    static constexpr int SystemSetting = -2;  // the device's own setting
};

struct Application {
    static constexpr const char* kIdentifier = "com.halvane.dunmere";
    static constexpr const char* kProductName = "Dunmere";
    static constexpr const char* kCompanyName = "Halvane";

    // The data folder (created on first use): $XDG_DATA_HOME/dunmere by default; the command line's --data-dir
    // sets it with SetDataDirectory.
    static std::filesystem::path persistentDataPath();
    static void SetDataDirectory(std::filesystem::path dir);
    // Whether a data folder was chosen explicitly (the app does; tests normally do not, and then the stores and
    // the analytics log stay in memory).
    static bool HasDataDirectory();
    // The cache folder (created on first use): $XDG_CACHE_HOME/dunmere, or "cache" inside a data folder chosen on
    // the command line.
    static std::filesystem::path temporaryCachePath();
    static void SetCacheDirectory(std::filesystem::path dir);
    // The shipped content (scenes, prefabs, data, Resources/): the build's content folder unless --content says.
    static std::filesystem::path streamingAssetsPath();
    static std::filesystem::path contentDirectory() { return streamingAssetsPath(); }
    static void SetContentDirectory(std::filesystem::path dir);

    static std::string identifier() { return kIdentifier; }
    static std::string productName() { return kProductName; }
    static std::string companyName() { return kCompanyName; }
    static std::string version();

    // Frames per second the windowed loop paces to; -1 = as fast as possible.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Seconds of inactivity before the screen may dim, or a SleepTimeout value. The front end applies it.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Opens an address in the system's browser or store: never through a shell. Only http, https, market and
    // mailto addresses without spaces or control characters are accepted; others are refused and logged.
    // Headless runs record the address instead of opening it. Returns whether the address was accepted.
    static bool OpenURL(std::string_view url);
    static bool IsAcceptableUrl(std::string_view url);
    static const std::vector<std::string>& openedUrls();

    // Pause and resume: the main loop calls NotifyPause when the window is hidden or shown; every active
    // behaviour's OnApplicationPause runs, then the listeners of pauseChanged. Repeated calls with the same state
    // notify nothing.
    static void NotifyPause(bool paused);
    static bool isPaused();
    static Event<bool>& pauseChanged();

    // Quit asks the main loop to stop after the current frame; the loop then calls NotifyQuit (once), which runs
    // every active behaviour's OnApplicationQuit and the listeners of quitting.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void NotifyQuit();
    static Event<>& quitting();

    static ApplicationState& State();
};

}  // namespace platform
