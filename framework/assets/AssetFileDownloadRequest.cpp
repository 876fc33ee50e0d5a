/*
 * Fetches one address into the assets cache and finishes it with a metadata record and a file
 * extension. Start enters the request in a map owned by the engine context and hands the transfer
 * to a downloader, whose end comes back through OnDownloaded. From there the request either
 * records and renames the file and reports success, or deletes what is cached and goes through
 * Fail. The map holds the strong reference during the transfer, so a request must be owned by a
 * shared_ptr before Start. Callbacks are moved out before one is called, so neither can run twice.
 */
#include "framework/assets/AssetFileDownloadRequest.h"

#include <system_error>
#include <unordered_map>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsCachePaths.h"
#include "framework/core/Log.h"
#include "platform/app/Application.h"
#include "platform/core/EngineContext.h"

namespace fs = std::filesystem;

namespace Tessaril::Assets {

namespace {

// The engine context owns its running downloads: the transfer's callbacks see them only weakly, so a context that
// ends mid-download (its pending main-thread work dropped) frees them with it instead of leaking the cycle of a
// request and its downloader. The request's own callbacks may hold what holds the request (a configured resource's
// asset request does), so they are dropped with it, uncalled.
struct RunningAssetDownloads {
    std::unordered_map<const AssetFileDownloadRequest*, std::shared_ptr<AssetFileDownloadRequest>> running;
    ~RunningAssetDownloads() {
        // Emptied into a local first: Abandon destroys callbacks, and whatever they release may
        // run code of its own, which must not alter the map being walked.
        auto left = std::move(running);
        for (auto& entry : left) entry.second->Abandon();
    }
};

// The argument must be relative, since joining an absolute path would replace the data folder
// instead of extending it.
fs::path InDataFolder(const std::string& relative) { return platform::Application::persistentDataPath() / relative; }

// Climbs from `dir` towards the data folder, removing folders as long as they are empty. If b in
// a/b is empty and a holds nothing else, b goes first, which leaves a empty and removable in turn.
// A folder that cannot be removed keeps its parent non-empty, so the climb ends there.
void RemoveEmptyParents(fs::path dir) {
    const fs::path data = platform::Application::persistentDataPath();
    std::error_code ec;
    while (AssetsCachePaths::IsInside(data, dir) && dir.lexically_normal() != data.lexically_normal()) {
        // The cache folders themselves stay.
        fs::path rel = dir.lexically_relative(data);
        if (rel == AssetsCachePaths::BundlesFolder || rel == AssetsCachePaths::TemporaryFolder) break;
        // Both queries return false on an error, which also ends the climb. The folder test comes
        // first because is_empty on a regular file would test its size.
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) break;
        fs::remove(dir, ec);
        dir = dir.parent_path();
    }
}

}  // namespace

// The file location starts as the bare save path and gains its extension on success. It is copied
// from the member, as the parameter has been moved from by then; this relies on relativeSavePath_
// being declared earlier.
AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version,
                                                   int timeoutMs, ProgressCallback progressChanged, Callback succeeded,
                                                   Callback failed)
    : url_(std::move(url)),
      relativeSavePath_(std::move(relativeSavePath)),
      downloadedFileLocation_(relativeSavePath_),
      version_(version),
      timeoutMs_(timeoutMs),
      progressChanged_(std::move(progressChanged)),
      succeeded_(std::move(succeeded)),
      failed_(std::move(failed)) {}

// Builds the result without a transfer: there are no callbacks to call, and done_ makes a later
// Start log an error and return. The location also serves as the save path, so here that path may
// already carry an extension.
std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Finished(std::string url,
                                                                             std::string relativeFileLocation,
                                                                             uint32_t version, bool successful,
                                                                             int32_t statusCode, std::string error) {
    auto r = std::make_shared<AssetFileDownloadRequest>(std::move(url), relativeFileLocation, version, 0, nullptr,
                                                        nullptr, nullptr);
    r->downloadedFileLocation_ = std::move(relativeFileLocation);
    r->done_ = true;
    r->successful_ = successful;
    r->statusCode_ = statusCode;
    r->error_ = std::move(error);
    return r;
}

fs::path AssetFileDownloadRequest::DestinationPath() const { return InDataFolder(downloadedFileLocation_); }

void AssetFileDownloadRequest::Start() {
    if (done_) {
        Log::Error("The download process has already been finalized.");
        return;
    }
    if (downloadStarted_) {
        Log::Error("The download process has already been started");
        return;
    }
    downloadStarted_ = true;
    // Checked before the request enters the running map, so a refusal leaves no entry behind. The
    // failed callback then runs inside Start, before it returns.
    if (!AssetsCachePaths::IsFreeOfLinks(platform::Application::persistentDataPath(), relativeSavePath_)) {
        // A cache folder that is a link would lead the file out of the data folder.
        Log::Error("Cannot save asset '" + url_ + "': a cache folder on the way is a link.");
        Fail(static_cast<int32_t>(Web::FileDownloaderStatusCode::FileSaveFailed),
             Web::FileDownloaderStatusCodes::GetMessage(Web::FileDownloaderStatusCode::FileSaveFailed));
        return;
    }
    auto& running = platform::EngineContext::Current().Get<RunningAssetDownloads>().running;
    running[this] = shared_from_this();
    downloader_ = std::make_shared<Web::FileDownloadRequest>(url_, InDataFolder(relativeSavePath_), timeoutMs_);
    downloader_->MaxBytes = MaxCreativeBytes;
    std::weak_ptr<AssetFileDownloadRequest> weak = weak_from_this();
    downloader_->ProgressChanged = [weak](float p) {
        if (auto self = weak.lock(); self && self->progressChanged_) self->progressChanged_(p);
    };
    // `self` must be locked before the erase: the map may hold the last other reference, and
    // OnDownloaded still needs a living object.
    downloader_->Finished = [weak](Web::FileDownloadRequest& d) {
        auto self = weak.lock();
        if (!self) return;
        // With no current context or no list there is nothing to erase, and the result is still
        // delivered.
        if (auto* owner = platform::EngineContext::TryCurrent())
            if (auto* list = owner->Find<RunningAssetDownloads>()) list->running.erase(self.get());
        self->OnDownloaded(d);
    };
    // Comes last, so the size limit and both callbacks are in place before the transfer can report
    // anything.
    downloader_->Start();
}

AssetFileDownloadRequest::~AssetFileDownloadRequest() {
    // Dropped mid-download (its context ended): the transfer must not outlive it holding the downloader.
    if (downloader_) downloader_->Abandon();
}

// The returned pair is discarded, which destroys the callbacks uncalled. done_ is left as it was,
// so a request abandoned mid-download does not read as finished.
void AssetFileDownloadRequest::Abandon() {
    TakeCallbacks();
    if (downloader_) downloader_->Abandon();
}

// Only passes the wish on: the request becomes done when the downloader reports its end to
// OnDownloaded. Before Start and after the end it does nothing.
void AssetFileDownloadRequest::Cancel() {
    if (downloader_ && !done_) downloader_->Cancel();
}

void AssetFileDownloadRequest::OnDownloaded(Web::FileDownloadRequest& d) {
    if (done_) return;
    if (!d.IsSuccessful()) {
        // Goes by the save path, so an older cached copy and its record are removed too, and
        // before the failed callback runs.
        DeleteCachedFile(relativeSavePath_);
        Fail(static_cast<int32_t>(d.StatusCode()), d.Error());
        return;
    }
    AssetMetadata meta;
    meta.fileVersion = version_;
    meta.mimeType = d.ResponseHeaders().Get("Content-Type");
    meta.fileExtension = AssetsCachePaths::ExtensionForMimeType(meta.mimeType);
    // The suffixes are appended with +=, which extends the name without a separator: a/b gives
    // a/b.meta and, for a PNG, a/b.png.
    const fs::path data = InDataFolder(relativeSavePath_);
    fs::path metaPath = data;
    metaPath += AssetsCachePaths::MetaExtension;
    std::error_code ec;
    bool written = false;
    if (!fs::exists(data, ec)) {
        Log::Error("Meta file cannot be created for non existing file: \"" + data.string() + "\".");
    } else {
        // A former copy served with another type keeps its old name; it would otherwise linger unreferenced.
        if (auto old = AssetMetadata::Read(metaPath); old && old->fileExtension != meta.fileExtension) {
            // Must come before Write, because only the old record names the former extension. If
            // a/b was cached as .png and now arrives as .jpg, a/b.png is removed here.
            fs::path stale = data;
            stale += old->fileExtension;
            if (!old->fileExtension.empty()) fs::remove(stale, ec);
        }
        // The record is written first and the data renamed second; if either fails, `written` ends
        // false and both are removed below. With an empty extension the file keeps its bare name.
        written = meta.Write(metaPath);
        if (written && !meta.fileExtension.empty()) {
            fs::path finalPath = data;
            finalPath += meta.fileExtension;
            fs::rename(data, finalPath, ec);
            written = !ec;
        }
    }
    if (!written) {
        Log::ErrorFormat("Could not create meta file for asset '{0}' in version '{1}'. The file might be corrupted.",
                         url_, version_);
        DeleteCachedFile(relativeSavePath_);
        Fail(static_cast<int32_t>(Web::FileDownloaderStatusCode::FileSaveFailed),
             Web::FileDownloaderStatusCodes::GetMessage(Web::FileDownloaderStatusCode::FileSaveFailed));
        return;
    }
    downloadedFileLocation_ = relativeSavePath_ + meta.fileExtension;
    done_ = true;
    successful_ = true;
    statusCode_ = 0;
    error_.clear();
    // The unused failed callback dies with the temporary pair at the end of this statement, while
    // the local keeps the other alive during its call. All result fields are set by now, so the
    // callback sees a finished request.
    auto succeeded = TakeCallbacks().first;
    if (succeeded) succeeded(shared_from_this());
}

// Touches no files, so a caller that may have left some deletes them first.
void AssetFileDownloadRequest::Fail(int32_t statusCode, std::string error) {
    done_ = true;
    successful_ = false;
    statusCode_ = statusCode;
    error_ = std::move(error);
    auto failed = TakeCallbacks().second;
    if (failed) failed(shared_from_this());
}

std::pair<AssetFileDownloadRequest::Callback, AssetFileDownloadRequest::Callback>
AssetFileDownloadRequest::TakeCallbacks() {
    // The callbacks may hold the asset request that holds this one; a finished request lets them go.
    std::pair<Callback, Callback> taken{std::move(succeeded_), std::move(failed_)};
    // A moved-from std::function is left in an unspecified state; assigning nullptr makes it
    // reliably empty.
    succeeded_ = nullptr;
    failed_ = nullptr;
    progressChanged_ = nullptr;
    return taken;
}

void AssetFileDownloadRequest::DeleteCachedFile(const std::string& relativeSavePath) {
    const fs::path data = InDataFolder(relativeSavePath);
    std::error_code ec;
    // Never delete through a link out of the data folder.
    if (!AssetsCachePaths::IsFreeOfLinks(platform::Application::persistentDataPath(), relativeSavePath)) return;
    fs::path metaPath = data;
    metaPath += AssetsCachePaths::MetaExtension;
    // The record is read before it is deleted below, since it tells which extension the data file
    // was given.
    if (auto meta = AssetMetadata::Read(metaPath); meta && !meta->fileExtension.empty()) {
        fs::path withExtension = data;
        withExtension += meta->fileExtension;
        fs::remove(withExtension, ec);
    }
    // The bare name is removed as well, for a file whose rename never happened. A name that does
    // not exist is no error for remove.
    fs::remove(data, ec);
    fs::remove(metaPath, ec);
    RemoveEmptyParents(data.parent_path());
}

}  // namespace Tessaril::Assets
