#pragma once
// A request of the assets service for one resource: it moves Idle → Downloading → (Loading →) Idle and ends done,
// successful or with a status code and error text. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/IAssetRequest.h"

namespace Tessaril::Assets {

class AssetRequest : public IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
public:
    AssetRequest() = default;

    std::shared_ptr<AssetFileDownloadRequest> FileDownloadRequest() const override { return download_; }
    AssetRequestState State() const override { return state_; }
    bool IsDone() const override { return done_; }
    bool IsSuccessful() const override { return successful_; }
    std::string Error() const override { return error_; }
    int32_t StatusCode() const override { return statusCode_; }
    float Progress() const override { return progress_; }

    // Raised on the main thread.
    std::function<void(AssetRequest&)> Ended;
    std::function<void(AssetRequest&)> ProgressUpdated;

    void SetState(AssetRequestState state) { state_ = state; }
    void SetDownload(std::shared_ptr<AssetFileDownloadRequest> download) { download_ = std::move(download); }
    void SetProgress(float progress);

    // Ends the request: logged, progress 1, done, Idle; a failure without an error text becomes status 1 with
    // "Unknown texture request error.". A second finish is ignored.
    void Finish(bool successful, int32_t statusCode = 0, std::string error = {});
    // Cancels the download in progress: status 499, "Client closed the request.". Warns when not downloading.
    void Cancel();

private:
    std::shared_ptr<AssetFileDownloadRequest> download_;
    AssetRequestState state_ = AssetRequestState::Idle;
    bool done_ = false;
    bool successful_ = false;
    std::string error_;
    int32_t statusCode_ = 0;
    float progress_ = 0;
};

}  // namespace Tessaril::Assets
