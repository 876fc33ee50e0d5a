#pragma once
// One download into the assets cache as callbacks see it.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Tessaril::Assets {

class IAssetFileDownloadRequest {
public:
    virtual ~IAssetFileDownloadRequest() = default;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual int32_t StatusCode() const = 0;
    virtual std::string Error() const = 0;
    // The absolute path of the downloaded file (with the extension it was given once done).
    virtual std::filesystem::path DestinationPath() const = 0;
    // The file's path relative to the persistent data folder, with its extension.
    virtual std::string DownloadedFileLocation() const = 0;
    virtual std::string FileUrl() const = 0;
};

}  // namespace Tessaril::Assets
