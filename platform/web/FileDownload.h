#pragma once
// Downloads one address into a file, on a worker thread, with progress, time-out, cancellation and the reply's
// header fields. Progress and the end are reported on the main thread; progress never arrives after the end.
//
// The body is written beside the destination as "<name>.part" and renamed into place only after a complete
// 2xx reply, so a failed, cancelled or timed-out download never leaves a partial file under the final name, and
// an error page is never taken for the file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/web/HttpHeaders.h"
#include "platform/web/WebError.h"
#include "platform/web/WebTransfer.h"

namespace platform {

class EngineContext;

struct FileDownloadOptions {
    std::string url;                    // http or https
    std::filesystem::path destination;  // the file to write; its folder is created when missing
    int timeoutMs = 60000;              // whole transfer, milliseconds, > 0
    // Size cap, bytes (0: none): the download is aborted once more arrives (WebError::TooLarge) and the partial
    // file removed as on any failure.
    std::uint64_t maxBytes = 0;
    bool overwriteIfExists = true;  // false: an existing destination fails with FileExists, nothing is fetched
    bool followRedirects = true;
    HttpHeaders headers;
};

struct FileDownloadResult {
    WebError error = WebError::None;
    long status = 0;  // HTTP status, 0 without a reply
    HttpHeaders headers;
    std::string errorMessage;
    std::uint64_t bytes = 0;  // written to the destination

    // A complete 2xx reply, now at the destination.
    bool Succeeded() const { return error == WebError::None && status >= 200 && status < 300; }
};

class FileDownload {
public:
    using ProgressCallback = std::function<void(float)>;  // 0..1 of the expected size
    using FinishedCallback = std::function<void(const FileDownloadResult&)>;

    // Starts the download; the callbacks run on the main thread.
    static std::shared_ptr<FileDownload> Start(FileDownloadOptions options, ProgressCallback onProgress,
                                               FinishedCallback onFinished);

    // Stops the download (any thread); it ends as Cancelled unless it had finished already.
    void Cancel() { transfer_->Cancel(); }
    bool IsDone() const { return transfer_->IsDone(); }
    // The latest progress delivered on the main thread.
    float progress() const { return progress_; }
    // Valid once IsDone().
    const FileDownloadResult& result() const { return result_; }
    const FileDownloadOptions& options() const { return options_; }

    explicit FileDownload(FileDownloadOptions options);

private:
    void Run();
    void PostProgress(std::uint64_t received, std::uint64_t total);

    FileDownloadOptions options_;
    std::shared_ptr<WebTransfer> transfer_ = std::make_shared<WebTransfer>();
    ProgressCallback onProgress_;
    FinishedCallback onFinished_;
    EngineContext* context_ = nullptr;
    float progress_ = 0;
    FileDownloadResult result_;
    // Progress is coalesced: a worker posts only when the main thread has taken the previous value.
    std::atomic<float> latestProgress_{0};
    std::atomic<bool> progressPosted_{false};
    std::weak_ptr<FileDownload> self_;
};

}  // namespace platform
