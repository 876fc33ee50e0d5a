/*
 * Start resolves the address and hands Run to a worker thread, which streams the body into the
 * part file, closes it and renames it into place. The worker does not call the callbacks itself:
 * PostProgress and the finish closure post to the main thread, where progress_, result_ and the
 * done flag are written. Between the two threads, latestProgress_ and progressPosted_ carry the
 * progress.
 */
#include "platform/web/FileDownload.h"

#include <cerrno>
#include <cstdio>

#include "platform/core/EngineContext.h"
#include "platform/web/CurlTransfer.h"
#include "platform/web/WebState.h"

namespace fs = std::filesystem;

namespace platform {

FileDownload::FileDownload(FileDownloadOptions options) : options_(std::move(options)) {}

std::shared_ptr<FileDownload> FileDownload::Start(FileDownloadOptions options, ProgressCallback onProgress,
                                                  FinishedCallback onFinished) {
    options.url = EngineContext::Current().Get<WebState>().Resolve(options.url);
    auto download = std::make_shared<FileDownload>(std::move(options));
    download->onProgress_ = std::move(onProgress);
    download->onFinished_ = std::move(onFinished);
    download->context_ = &EngineContext::Current();
    // Set before the worker starts, because Run and PostProgress lock it to keep the object alive
    // inside the closures they post.
    download->self_ = download;
    download->context_->Get<WebState>().Run(download->transfer_, [download] { download->Run(); });
    return download;
}

void FileDownload::PostProgress(std::uint64_t received, std::uint64_t total) {
    if (total == 0) return;
    float p = static_cast<float>(static_cast<double>(received) / static_cast<double>(total));
    if (p > 1) p = 1;
    latestProgress_.store(p);
    // The value is stored before this exchange and the main thread clears the flag before loading,
    // so the newest value is not lost: if 0.5 arrives while the post for 0.25 still waits, one
    // callback reports 0.5.
    if (progressPosted_.exchange(true)) return;
    auto self = self_.lock();
    context_->PostToMainThread([self] {
        self->progressPosted_.store(false);
        if (self->IsDone()) return;
        float value = self->latestProgress_.load();
        if (value <= self->progress_) return;
        self->progress_ = value;
        if (self->onProgress_) self->onProgress_(value);
    });
}

void FileDownload::Run() {
    auto result = std::make_shared<FileDownloadResult>();
    std::error_code ec;
    const fs::path& dest = options_.destination;
    fs::path part = dest;
    part += ".part";

    auto finish = [&] {
        auto self = self_.lock();
        context_->PostToMainThread([self, result] {
            // Stored before MarkDone, so code that sees IsDone() true finds the result complete.
            self->result_ = *result;
            self->transfer_->MarkDone();
            // With an unknown total PostProgress posts nothing, so a success still reports 1 here
            // before onFinished_ runs.
            if (result->Succeeded() && self->progress_ < 1) {
                self->progress_ = 1;
                if (self->onProgress_) self->onProgress_(1);
            }
            if (self->onFinished_) self->onFinished_(self->result_);
        });
    };

    if (!options_.overwriteIfExists && fs::exists(dest, ec)) {
        result->error = WebError::FileExists;
        result->errorMessage = "Destination file exists: " + dest.string();
        finish();
        return;
    }
    // The error code is not read here; if the folder is still missing, the fopen below fails and
    // reports it.
    if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        result->error = errno == ENOSPC ? WebError::NoSpace : WebError::WriteFailed;
        result->errorMessage = "Cannot write " + part.string();
        finish();
        return;
    }

    std::atomic<WebError> writeError{WebError::WriteFailed};
    std::uint64_t written = 0;
    WebRequest request;
    request.url = options_.url;
    request.headers = options_.headers;
    request.timeoutMs = options_.timeoutMs;
    request.followRedirects = options_.followRedirects;
    request.maxBytes = options_.maxBytes;
    WebResponse response = CurlTransfer::Perform(
        request, transfer_->cancelFlag(),
        [&](const char* data, std::size_t size) {
            if (std::fwrite(data, 1, size, file) != size) {
                writeError.store(errno == ENOSPC ? WebError::NoSpace : WebError::WriteFailed);
                return false;
            }
            written += size;
            return true;
        },
        [this](std::uint64_t received, std::uint64_t total) { PostProgress(received, total); }, &writeError);
    // fclose flushes buffered bytes, so a full disk may show only now; it has to come before the
    // rename.
    bool closed = std::fclose(file) == 0;

    result->error = response.error;
    result->status = response.status;
    result->headers = std::move(response.headers);
    result->errorMessage = std::move(response.errorMessage);
    if (result->error == WebError::None && !closed) {
        result->error = errno == ENOSPC ? WebError::NoSpace : WebError::WriteFailed;
        result->errorMessage = "Cannot write " + part.string();
    }
    // A 404 can arrive with error None yet fails this test: nothing is renamed, bytes stays 0 and
    // the part file is removed below.
    if (result->Succeeded()) {
        fs::rename(part, dest, ec);
        if (ec) {
            result->error = WebError::WriteFailed;
            result->errorMessage = "Cannot move the download to " + dest.string() + ": " + ec.message();
        } else {
            result->bytes = written;
        }
    }
    if (!result->Succeeded()) fs::remove(part, ec);
    finish();
}

}  // namespace platform
