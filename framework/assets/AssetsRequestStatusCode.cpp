/*
 * Translates outcome codes in two directions: into message text for people, and from the file
 * downloader's codes into those of asset requests. AssetsService uses the mapping when a download
 * fails, so that callers deal with a single set of codes.
 */
#include "framework/assets/AssetsRequestStatusCode.h"

namespace Tessaril::Assets {

std::string AssetsRequestStatusCodes::GetMessage(int32_t code) {
    // The enum has a fixed underlying type, so casting any int32_t is well defined. An unlisted
    // number matches no case and leaves the switch for the empty string below.
    switch (static_cast<AssetsRequestStatusCode>(code)) {
        case AssetsRequestStatusCode::Success:
            return "Loading the resource has loaded successfully.";
        case AssetsRequestStatusCode::UnknownError:
            return "Unknown assets request error.";
        case AssetsRequestStatusCode::ResourceSaveFailed:
            return "Unknown error while saving the resource on disk.";
        case AssetsRequestStatusCode::NoSpaceOnDisk:
            return "Not enough space on disk to save the resource.";
        case AssetsRequestStatusCode::ResourceLoadFailed:
            return "Unknown error while loading the resource to memory.";
        case AssetsRequestStatusCode::BadWebRequest:
            return "Invalid web request. Check settings of the resource variant in the config.";
        case AssetsRequestStatusCode::WebRequestCanceled:
            return "Web request has been cancelled.";
        case AssetsRequestStatusCode::AlreadyDownloading:
            return "Already downloading the assets resource by another request.";
        case AssetsRequestStatusCode::ClientClosedRequest:
            return "Client closed the request.";
        case AssetsRequestStatusCode::ServerError:
            return "Unknown server error.";
    }
    return {};
}

AssetsRequestStatusCode AssetsRequestStatusCodes::AnalyzeFileDownloaderStatusCode(Web::FileDownloaderStatusCode code) {
    using F = Web::FileDownloaderStatusCode;
    switch (code) {
        case F::Success:
            return AssetsRequestStatusCode::Success;
        case F::UnknownError:
            return AssetsRequestStatusCode::UnknownError;
        case F::FileSaveFailed:
            return AssetsRequestStatusCode::ResourceSaveFailed;
        case F::NoSpaceOnDisk:
            return AssetsRequestStatusCode::NoSpaceOnDisk;
        // Asset requests have no code for an existing file, so it is reported as a failed save.
        case F::FileAlreadyExist:
            return AssetsRequestStatusCode::ResourceSaveFailed;
        case F::BadWebRequest:
            return AssetsRequestStatusCode::BadWebRequest;
        case F::WebRequestCanceled:
            return AssetsRequestStatusCode::WebRequestCanceled;
        case F::ServerError:
            return AssetsRequestStatusCode::ServerError;
        // Catches codes without a case above, including numbers cast to the enum by a caller. A
        // new downloader code ends here as UnknownError until it gets its own case.
        default:
            return AssetsRequestStatusCode::UnknownError;
    }
}

}  // namespace Tessaril::Assets
