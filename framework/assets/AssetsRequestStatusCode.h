#pragma once
// Outcome codes of asset requests and their messages, and the mapping from the file downloader's own codes.
#include <cstdint>
#include <string>

#include "framework/assets/FileDownloaderStatusCode.h"

namespace Tessaril::Assets {

enum class AssetsRequestStatusCode : int32_t {
    Success = 0,
    UnknownError = 1,
    ResourceSaveFailed = 100,
    NoSpaceOnDisk = 101,
    ResourceLoadFailed = 200,
    BadWebRequest = 400,
    WebRequestCanceled = 401,
    AlreadyDownloading = 402,
    ClientClosedRequest = 499,
    ServerError = 500,
};

class AssetsRequestStatusCodes {
public:
    // The message of a known code; empty for any other.
    static std::string GetMessage(int32_t code);
    static std::string GetMessage(AssetsRequestStatusCode code) { return GetMessage(static_cast<int32_t>(code)); }
    // 0, 1, 100, 101, 400, 401 and 500 stay; 102 becomes 100; every other code (Timeout among them) becomes 1.
    static AssetsRequestStatusCode AnalyzeFileDownloaderStatusCode(Web::FileDownloaderStatusCode code);
};

}  // namespace Tessaril::Assets
