#pragma once
// The framework's file downloader: fetches one address into a file with a time-out, reports progress and its end
// through the main-thread dispatcher, and classifies the outcome as a FileDownloaderStatusCode.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/assets/FileDownloaderStatusCode.h"
#include "platform/web/FileDownload.h"
#include "platform/web/HttpHeaders.h"

namespace Tessaril::Web {

class FileDownloadRequest : public std::enable_shared_from_this<FileDownloadRequest> {
public:
    FileDownloadRequest(std::string url, std::filesystem::path savePath, int timeoutMs);

    bool OverwriteIfExists = true;
    std::uint64_t MaxBytes = 0;  // size cap of the file, bytes (0: none); the download is aborted past it
    std::function<void(float)> ProgressChanged;
    std::function<void(FileDownloadRequest&)> Finished;

    // Starts the transfer (once). Main thread.
    void Start();
    // Cancels a running transfer; it then finishes as WebRequestCanceled.
    void Cancel();
    // Its owner is gone: cancels a running transfer and lets go of it without reporting (the transfer's callbacks
    // hold this request, so keeping it would keep both alive).
    void Abandon();

    const std::string& Url() const { return url_; }
    const std::filesystem::path& SavePath() const { return savePath_; }
    bool IsStarted() const { return started_; }
    bool IsDone() const { return done_; }
    bool IsSuccessful() const { return done_ && statusCode_ == FileDownloaderStatusCode::Success; }
    FileDownloaderStatusCode StatusCode() const { return statusCode_; }
    const std::string& Error() const { return error_; }
    float Progress() const { return progress_; }
    long ResponseCode() const { return responseCode_; }
    const platform::HttpHeaders& ResponseHeaders() const { return responseHeaders_; }

private:
    void OnFinished(const platform::FileDownloadResult& result);

    std::string url_;
    std::filesystem::path savePath_;
    int timeoutMs_;
    bool started_ = false;
    bool done_ = false;
    float progress_ = 0;
    FileDownloaderStatusCode statusCode_ = FileDownloaderStatusCode::UnknownError;
    std::string error_;
    long responseCode_ = 0;
    platform::HttpHeaders responseHeaders_;
    std::shared_ptr<platform::FileDownload> download_;
};

}  // namespace Tessaril::Web
