/*
 * Copies log entries to a file through a sink registered with Debug. The constructor rotates an
 * oversized file, opens it and only then registers the sink; the destructor undoes this in
 * reverse.
 */
#include "platform/app/LogFile.h"

#include <sys/time.h>

#include <ctime>
#include <string>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"

namespace platform {

namespace fs = std::filesystem;

LogFile::LogFile(fs::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    // A missing file makes file_size report an error and return the largest value, so the error
    // test keeps a first run from rotating.
    if (fs::file_size(path_, ec) > kRotateBytes && !ec) {
        fs::path previous = path_;
        previous += ".1";
        fs::rename(path_, previous, ec);
    }
    // Append keeps earlier runs' lines; "e" closes the descriptor on exec, so spawned programs do
    // not inherit it.
    file_ = std::fopen(path_.c_str(), "ae");
    if (!file_) {
        Debug::LogError("Log file " + path_.string() + " cannot be opened");
        return;
    }
    std::FILE* out = file_;
    sink_ = Debug::AddSink([out](const LogEntry& entry) {
        timeval now{};
        gettimeofday(&now, nullptr);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::string_view type = Debug::TypeName(entry.type);
        // Views need not end in a null, so lengths are passed explicitly. Microseconds 45678 print
        // as "045".
        std::fprintf(out, "%s.%03d [%.*s] %.*s", stamp, static_cast<int>(now.tv_usec / 1000),
                     static_cast<int>(type.size()), type.data(), static_cast<int>(entry.message.size()),
                     entry.message.data());
        if (entry.context) std::fprintf(out, " (%s)", entry.context->name().c_str());
        std::fputc('\n', out);
        std::fflush(out);
    });
}

LogFile::~LogFile() {
    // Unregister before closing, or a later entry would write to a closed file.
    if (sink_ >= 0) Debug::RemoveSink(sink_);
    if (file_) std::fclose(file_);
}

std::unique_ptr<LogFile> LogFile::OpenInDataDirectory() {
    return std::make_unique<LogFile>(Application::persistentDataPath() / kFileName);
}

}  // namespace platform
