/*
 * Runs one file download through the platform layer and brings its progress and result to the main
 * thread, where the request's state is updated. Start fills the options and launches the transfer;
 * OnFinished classifies the result and calls Finished. done_ is the gate between them: once the
 * request has ended or was abandoned, posts still waiting in the main-thread queue do nothing.
 */
#include "framework/assets/FileDownloadRequest.h"

#include "framework/core/ThreadUtility.h"

namespace Tessaril::Web {

FileDownloadRequest::FileDownloadRequest(std::string url, std::filesystem::path savePath, int timeoutMs)
    : url_(std::move(url)), savePath_(std::move(savePath)), timeoutMs_(timeoutMs) {}

void FileDownloadRequest::Start() {
    if (started_) return;
    started_ = true;
    platform::FileDownloadOptions options;
    options.url = url_;
    options.destination = savePath_;
    // Zero or a negative time-out becomes 1 ms, so neither reaches the platform layer.
    options.timeoutMs = timeoutMs_ > 0 ? timeoutMs_ : 1;
    options.overwriteIfExists = OverwriteIfExists;
    options.maxBytes = MaxBytes;
    // Held by both callbacks, so the request outlives its caller's reference while they exist; it
    // must already be owned by a shared_ptr.
    auto self = shared_from_this();
    download_ = platform::FileDownload::Start(
        std::move(options),
        [self](float p) {
            ThreadUtility::ExecuteOnMainThread([self, p] {
                if (self->done_) return;
                self->progress_ = p;
                if (self->ProgressChanged) self->ProgressChanged(p);
            });
        },
        [self](const platform::FileDownloadResult& result) {
            ThreadUtility::ExecuteOnMainThread([self, result] { self->OnFinished(result); });
        });
}

void FileDownloadRequest::Cancel() {
    // done_ stays false here; the end still arrives through OnFinished.
    if (download_ && !done_) download_->Cancel();
}

void FileDownloadRequest::Abandon() {
    Finished = nullptr;
    ProgressChanged = nullptr;
    if (download_ && !done_) download_->Cancel();
    done_ = true;
    download_.reset();
}

void FileDownloadRequest::OnFinished(const platform::FileDownloadResult& result) {
    if (done_) return;
    statusCode_ = FileDownloaderStatusCodes::Classify(result);
    responseCode_ = result.status;
    responseHeaders_ = result.headers;
    error_ = statusCode_ == FileDownloaderStatusCode::Success ? std::string{}
                                                              : FileDownloaderStatusCodes::GetMessage(statusCode_);
    done_ = true;
    progress_ = 1;
    // The callbacks hold their owners, who hold this request: dropping them after the end breaks the cycle.
    auto self = shared_from_this();
    // Moved to a local, so the callback runs with the request's final state in place and its own
    // member already empty.
    auto finished = std::move(Finished);
    Finished = nullptr;
    ProgressChanged = nullptr;
    download_.reset();
    if (finished) finished(*this);
}

}  // namespace Tessaril::Web
