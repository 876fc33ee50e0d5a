#include "platform/app/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

DataDirectoryLock::~DataDirectoryLock() { Release(); }

bool DataDirectoryLock::Acquire(const std::filesystem::path& dataDir, std::string& error) {
    Release();
    // The folder itself is locked, so no lock file of ours lies about in the data directory.
    const int fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data directory " + dataDir.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "another Dunmere is already running on the data directory " + dataDir.string() +
                                         "; quit it first (two games on one save would overwrite each other)"
                                   : "cannot lock the data directory " + dataDir.string() + ": " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    return true;
}

void DataDirectoryLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
}

}  // namespace platform
