#pragma once
// One download into the assets cache: fetches the address to its save path in the persistent data folder, then
// writes the ".meta" record (version, MIME type, extension) and gives the file the extension of its MIME type.
// A failed download leaves neither data nor metadata behind. The callbacks run on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/assets/FileDownloadRequest.h"
#include "framework/assets/IAssetFileDownloadRequest.h"

namespace Tessaril::Assets {

class AssetFileDownloadRequest : public IAssetFileDownloadRequest,
                                 public std::enable_shared_from_this<AssetFileDownloadRequest> {
public:
    using ProgressCallback = std::function<void(float)>;
    using Callback = std::function<void(std::shared_ptr<IAssetFileDownloadRequest>)>;
    // The largest file (a creative: image or video) the service downloads; a larger one is aborted as it streams.
    static constexpr std::uint64_t MaxCreativeBytes = 64u << 20;

    AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version, int timeoutMs,
                             ProgressCallback progressChanged, Callback succeeded, Callback failed);
    // A request that is already done: a file found current in the cache (`relativeFileLocation` with its
    // extension), or a failure decided before any transfer.
    static std::shared_ptr<AssetFileDownloadRequest> Finished(std::string url, std::string relativeFileLocation,
                                                              uint32_t version, bool successful, int32_t statusCode,
                                                              std::string error);

    void Start();
    void Cancel();
    // Drops the transfer and the callbacks without calling them: for an owner that ends mid-download.
    void Abandon();
    ~AssetFileDownloadRequest() override;

    bool IsDone() const override { return done_; }
    bool IsSuccessful() const override { return successful_; }
    int32_t StatusCode() const override { return statusCode_; }
    std::string Error() const override { return error_; }
    std::filesystem::path DestinationPath() const override;
    std::string DownloadedFileLocation() const override { return downloadedFileLocation_; }
    std::string FileUrl() const override { return url_; }

    const std::string& relativeSavePath() const { return relativeSavePath_; }
    uint32_t version() const { return version_; }
    bool downloadStarted() const { return downloadStarted_; }
    const std::shared_ptr<Web::FileDownloadRequest>& downloader() const { return downloader_; }

    // Deletes the data file (with any known extension), its metadata and the folders that become empty, up to
    // the cache folder. Paths are relative to the persistent data folder.
    static void DeleteCachedFile(const std::string& relativeSavePath);

private:
    void OnDownloaded(Web::FileDownloadRequest& downloader);
    void Fail(int32_t statusCode, std::string error);
    std::pair<Callback, Callback> TakeCallbacks();

    std::string url_;
    std::string relativeSavePath_;
    std::string downloadedFileLocation_;
    uint32_t version_;
    int timeoutMs_;
    ProgressCallback progressChanged_;
    Callback succeeded_, failed_;
    std::shared_ptr<Web::FileDownloadRequest> downloader_;
    bool downloadStarted_ = false;
    bool done_ = false;
    bool successful_ = false;
    int32_t statusCode_ = 0;
    std::string error_;
};

}  // namespace Tessaril::Assets
