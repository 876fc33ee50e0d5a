#pragma once
// Downloads creative files through the assets service, at most MaximumActiveDownloads at once, smallest key
// first; a file wanted by several creatives is fetched once and moves forward in the queue. Only http and https
// addresses are fetched. Must be owned by a shared_ptr (download callbacks hold it weakly).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/crosspromo/AssetRequest.h"

namespace Tessaril::Assets {
class IAssetsService;
}

namespace Tessaril::CrossPromo {

class AssetsDownloadManager : public std::enable_shared_from_this<AssetsDownloadManager> {
public:
    int32_t MaximumActiveDownloads = 3;  // >= 1

    // The assets service to download through; none: the host's (Core::GetService) when a download starts.
    void SetAssetsService(Assets::IAssetsService* service) { assetsService_ = service; }

    // Asks for `remoteUrl` on behalf of `element` (whose queue lock is `lock`).
    void QueueAssetDownload(const std::string& remoteUrl, bool isContent, const std::shared_ptr<AdData>& element,
                            const std::shared_ptr<std::recursive_mutex>& lock, float priority);
    // Whether the file is waiting in the queue (not yet downloading).
    bool IsQueued(std::string_view remoteUrl) const;
    // The waiting key of the file; -1 when it is not waiting.
    float QueuedPriority(std::string_view remoteUrl) const;
    bool HasRequest(std::string_view remoteUrl) const;
    // Whether `element` is among those waiting for the file.
    bool IsRequestedFor(std::string_view remoteUrl, const AdData& element) const;
    int32_t activeDownloads() const;
    // Empties the waiting queue and forgets every request; running downloads report to nobody.
    void Clear();

private:
    void ProcessQueue();
    void OnDownloaded(const std::string& url, bool succeeded, const std::string& localPath);
    static void WritePath(const AssetRequest& request);

    mutable std::recursive_mutex requestLock;
    std::map<std::string, std::shared_ptr<AssetRequest>, std::less<>> requests;
    std::vector<std::pair<float, std::shared_ptr<AssetRequest>>> queue;  // small: a linear scan finds the least
    int32_t activeDownloads_ = 0;
    uint64_t generation_ = 0;  // bumped by Clear, so late callbacks of dropped requests are ignored
    Assets::IAssetsService* assetsService_ = nullptr;
};

}  // namespace Tessaril::CrossPromo
