#pragma once
// An advisory lock (flock) on the data directory, held while a game process runs on it: two processes writing one
// save would each overwrite the other's progress from their own caches, so the second one is refused. The lock
// goes with the process (a killed process leaves no stale lock behind).
#include <filesystem>
#include <string>

namespace platform {

class DataDirectoryLock {
public:
    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // Takes the lock without waiting; false with `error` filled when another process holds it or the folder
    // cannot be opened.
    bool Acquire(const std::filesystem::path& dataDir, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
