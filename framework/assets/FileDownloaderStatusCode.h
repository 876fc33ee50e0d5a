#pragma once
// Outcome codes of the framework's file downloader, their messages, and how a finished transfer is classified.
#include <cstdint>
#include <string>

#include "platform/web/FileDownload.h"

namespace Tessaril::Web {

enum class FileDownloaderStatusCode : int32_t {
    Success = 0,
    UnknownError = 1,
    Timeout = 2,
    FileSaveFailed = 100,
    NoSpaceOnDisk = 101,
    FileAlreadyExist = 102,
    BadWebRequest = 400,
    WebRequestCanceled = 401,
    ServerError = 500,
};

class FileDownloaderStatusCodes {
public:
    static std::string GetMessage(FileDownloaderStatusCode code);
    // By HTTP status: below 200 → 400, 2xx → 0 (1 when the transfer reported an error anyway), 5xx → 500, else
    // 400; transport failures by their kind (cancelled → 401, time-out → 2, disk → 100/101/102).
    static FileDownloaderStatusCode Classify(const platform::FileDownloadResult& result);
};

}  // namespace Tessaril::Web
