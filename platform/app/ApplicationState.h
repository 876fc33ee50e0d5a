#pragma once
// The application's settings and notifications for one engine context (the folders in use, frame rate, sleep,
// pause and quit, the addresses opened). Application and Resources are its static face.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

class ApplicationState {
public:
    ApplicationState();

    // Folders. The getters may be called from worker threads (downloads, file work).
    std::filesystem::path dataDirectory() const;
    std::filesystem::path cacheDirectory() const;
    std::filesystem::path contentDirectory() const;
    std::filesystem::path resourcesRoot() const;
    bool dataDirectorySet() const;
    void SetDataDirectory(std::filesystem::path dir);
    void SetCacheDirectory(std::filesystem::path dir);
    void SetContentDirectory(std::filesystem::path dir);
    void SetResourcesRoot(std::filesystem::path dir);

    int sleepTimeout = -2;  // Application::SleepTimeout values
    bool paused = false;
    bool quitRequested = false;
    bool quitNotified = false;
    int exitCode = 0;

    // Opens an address in the system's browser or store; returns whether it was handed over. Replaced by tests
    // and by the windowed front end; empty = the default (record only when headless, xdg-open otherwise).
    std::function<bool(const std::string&)> urlOpener;
    std::vector<std::string> openedUrls;  // every accepted address, in order

    Event<bool> pauseChanged;  // true when the application goes to the background
    Event<> quitting;

private:
    mutable std::mutex mutex_;
    std::filesystem::path data_;
    std::filesystem::path cache_;
    std::filesystem::path content_;
    std::filesystem::path resources_;
    bool dataSet_ = false;
    mutable bool dataCreated_ = false;
};

}  // namespace platform
