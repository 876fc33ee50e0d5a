/*
 * Turns the platform's result of a transfer into one status code, and a code into its message
 * text. Classify looks at the transport error first and lets the HTTP status decide only when
 * there is no error or one of a kind not listed. Both functions depend on their argument alone and
 * keep no state.
 */
#include "framework/assets/FileDownloaderStatusCode.h"

namespace Tessaril::Web {

std::string FileDownloaderStatusCodes::GetMessage(FileDownloaderStatusCode code) {
    switch (code) {
        case FileDownloaderStatusCode::Success:
            return "File has been successfully downloaded.";
        case FileDownloaderStatusCode::UnknownError:
            return "Unknown file downloading error.";
        case FileDownloaderStatusCode::Timeout:
            return "Request timed out.";
        case FileDownloaderStatusCode::FileSaveFailed:
            return "Unknown error while saving file on disk.";
        case FileDownloaderStatusCode::NoSpaceOnDisk:
            return "Not enough space on disk to save file.";
        case FileDownloaderStatusCode::FileAlreadyExist:
            return "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file "
                   "overwrites";
        case FileDownloaderStatusCode::BadWebRequest:
            return "Invalid web request.";
        case FileDownloaderStatusCode::WebRequestCanceled:
            return "Request has been cancelled.";
        case FileDownloaderStatusCode::ServerError:
            return "Unknown server error.";
    }
    // Reached only by a value outside the enumerators, such as a number cast to the enum; its
    // message is empty.
    return {};
}

FileDownloaderStatusCode FileDownloaderStatusCodes::Classify(const platform::FileDownloadResult& result) {
    using platform::WebError;
    switch (result.error) {
        // No transport error is not yet a success: a transfer that ended normally with status 404
        // goes on to the status checks and becomes BadWebRequest.
        case WebError::None:
            break;
        case WebError::Cancelled:
            return FileDownloaderStatusCode::WebRequestCanceled;
        case WebError::Timeout:
            return FileDownloaderStatusCode::Timeout;
        case WebError::WriteFailed:
            return FileDownloaderStatusCode::FileSaveFailed;
        case WebError::NoSpace:
            return FileDownloaderStatusCode::NoSpaceOnDisk;
        case WebError::FileExists:
            return FileDownloaderStatusCode::FileAlreadyExist;
        case WebError::BadRequest:
            return FileDownloaderStatusCode::BadWebRequest;
        default:
            // Any other transport failure is judged by its status (0 without a reply, so 400), except that an
            // error reported with a success status is unknown.
            if (result.status >= 200 && result.status < 300) return FileDownloaderStatusCode::UnknownError;
            break;
    }
    // The order matters, as each test relies on the ones before it: 204 is not below 200 but is
    // below 300, so Success; 304 passes both, is no 5xx and ends as BadWebRequest; 503 gives
    // ServerError, while 600 falls through to BadWebRequest again.
    long s = result.status;
    if (s < 200) return FileDownloaderStatusCode::BadWebRequest;
    if (s < 300) return FileDownloaderStatusCode::Success;
    if (s >= 500 && s < 600) return FileDownloaderStatusCode::ServerError;
    return FileDownloaderStatusCode::BadWebRequest;
}

}  // namespace Tessaril::Web
