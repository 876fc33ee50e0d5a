#pragma once
// Writes every log entry (info, warning, error, exception, with the context object's name) to a file, normally
// dunmere.log in the data folder, beside the stderr output Debug already gives. Each line is handed to the OS at
// once, so a killed process keeps its last words. A file grown past kRotateBytes is moved to dunmere.log.1 (the
// previous one is dropped) when the next run opens it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace platform {

class LogFile {
public:
    static constexpr const char* kFileName = "dunmere.log";
    static constexpr std::uintmax_t kRotateBytes = 8u << 20;

    // Opens `file` for appending and starts receiving entries. Check open() afterwards; a file that cannot be
    // opened is reported on stderr through the log and nothing else happens.
    explicit LogFile(std::filesystem::path file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // dunmere.log in the current context's data folder.
    static std::unique_ptr<LogFile> OpenInDataDirectory();

    bool open() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int sink_ = -1;
};

}  // namespace platform
