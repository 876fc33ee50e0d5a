#include "platform/app/ApplicationState.h"

#include <system_error>

#include "platform/app/AppPaths.h"
#include "platform/core/Debug.h"

namespace platform {

namespace fs = std::filesystem;

ApplicationState::ApplicationState()
    : data_(AppPaths::DefaultDataDirectory()), content_(AppPaths::DefaultContentDirectory()) {}

fs::path ApplicationState::dataDirectory() const {
    std::lock_guard lock(mutex_);
    if (!dataCreated_) {
        // Callers count on the folder being there, as they would on a phone.
        std::error_code ec;
        fs::create_directories(data_, ec);
        if (ec) Debug::LogError("Data folder " + data_.string() + " cannot be created: " + ec.message());
        dataCreated_ = true;
    }
    return data_;
}

fs::path ApplicationState::cacheDirectory() const {
    std::lock_guard lock(mutex_);
    if (!cache_.empty()) return cache_;
    // A data folder given on the command line (a tester's, a test's) keeps the cache with it, so one run never
    // writes into the user's own folders.
    if (dataSet_ && data_ != AppPaths::DefaultDataDirectory()) return data_ / "cache";
    return AppPaths::DefaultCacheDirectory();
}

fs::path ApplicationState::contentDirectory() const {
    std::lock_guard lock(mutex_);
    return content_;
}

fs::path ApplicationState::resourcesRoot() const {
    std::lock_guard lock(mutex_);
    return resources_.empty() ? content_ / "Resources" : resources_;
}

bool ApplicationState::dataDirectorySet() const {
    std::lock_guard lock(mutex_);
    return dataSet_;
}

void ApplicationState::SetDataDirectory(fs::path dir) {
    std::lock_guard lock(mutex_);
    data_ = std::move(dir);
    dataSet_ = true;
    dataCreated_ = false;
}

void ApplicationState::SetCacheDirectory(fs::path dir) {
    std::lock_guard lock(mutex_);
    cache_ = std::move(dir);
}

void ApplicationState::SetContentDirectory(fs::path dir) {
    std::lock_guard lock(mutex_);
    content_ = std::move(dir);
}

void ApplicationState::SetResourcesRoot(fs::path dir) {
    std::lock_guard lock(mutex_);
    resources_ = std::move(dir);
}

}  // namespace platform
