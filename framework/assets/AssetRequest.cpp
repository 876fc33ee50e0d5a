/*
 * Carries the state of one asset request and tells its listeners about progress and the end.
 * Finish is the single way to done, and Cancel goes through it too; once done_ is set, later
 * progress and results are ignored.
 */
#include "framework/assets/AssetRequest.h"

#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/core/Log.h"

namespace Tessaril::Assets {

void AssetRequest::SetProgress(float progress) {
    if (done_) return;
    progress_ = progress;
    if (ProgressUpdated) ProgressUpdated(*this);
}

void AssetRequest::Finish(bool successful, int32_t statusCode, std::string error) {
    if (done_) return;
    successful_ = successful;
    // On success the status and text passed in are ignored.
    if (successful) {
        statusCode_ = static_cast<int32_t>(AssetsRequestStatusCode::Success);
        error_.clear();
        Log::Info("Asset request has been completed.");
    } else if (error.empty()) {
        statusCode_ = static_cast<int32_t>(AssetsRequestStatusCode::UnknownError);
        error_ = "Unknown texture request error.";
        Log::Error("Asset request finished with an unknown error.");
    } else {
        statusCode_ = statusCode;
        error_ = std::move(error);
        Log::ErrorFormat("Asset request finished with an error: \"{0}\".", error_);
    }
    progress_ = 1;
    // Set before the listeners run, so a listener that calls Finish again changes nothing.
    done_ = true;
    state_ = AssetRequestState::Idle;
    auto self = shared_from_this();  // a listener may drop the last other owner
    if (ProgressUpdated) ProgressUpdated(*this);
    if (Ended) Ended(*this);
}

void AssetRequest::Cancel() {
    if (done_ || state_ != AssetRequestState::Downloading) {
        Log::Warning("Cannot cancel request which is currently not downloading file.");
        return;
    }
    // Finishing first fixes the cancelled status; a failure the download reports afterwards meets
    // done_ and is dropped. The local copy keeps the download alive through the listeners.
    auto download = download_;
    Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::ClientClosedRequest), "Client closed the request.");
    if (download) download->Cancel();
}

}  // namespace Tessaril::Assets
