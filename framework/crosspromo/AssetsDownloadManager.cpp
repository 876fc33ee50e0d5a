/*
 * Fetches creative files through the assets service and writes each local path into the entries
 * that wait for it. Requests are kept by address even after they finish, so an entry asking later
 * gets the known path at once and a failed file is not fetched again. A new request goes into the
 * waiting queue, ProcessQueue starts it when a slot is free, and OnDownloaded records the outcome
 * and starts the next. Clear forgets everything and outdates the callbacks still to come.
 */
#include "framework/crosspromo/AssetsDownloadManager.h"

#include <algorithm>

#include "framework/assets/IAssetsService.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"

namespace Tessaril::CrossPromo {

void AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               const std::shared_ptr<AdData>& element,
                                               const std::shared_ptr<std::recursive_mutex>& lock, float priority) {
    if (remoteUrl.empty() || !element) return;
    {
        std::lock_guard guard(requestLock);
        if (auto it = requests.find(remoteUrl); it != requests.end()) {
            AssetRequest& request = *it->second;
            // The entry joins whatever state the request is in. If the file has failed, nothing
            // more is started and the entry stays not ready.
            request.elements.push_back({element, lock});
            if (!request.localUrl.empty()) {
                WritePath(request);
            } else {
                for (auto& [key, waiting] : queue)
                    if (waiting == it->second) key = std::min(key * 0.5f, priority * 0.5f);
            }
            return;
        }
        auto request = std::make_shared<AssetRequest>();
        request->remoteUrl = remoteUrl;
        request->isContent = isContent;
        request->elements.push_back({element, lock});
        // Recorded before the address is checked, so that IsRequestedFor also answers true for a
        // refused file and the controller goes on to the next creative.
        requests.emplace(remoteUrl, request);
        if (!CrossPromoUrls::IsWebUrl(remoteUrl)) {
            // Never fetched: the entries that need it stay not ready and are skipped.
            request->failed = true;
            Log::WarningFormat("[CP] Refusing to download asset with unsupported address {0}",
                               CrossPromoUrls::ForLog(remoteUrl));
            return;
        }
        queue.emplace_back(priority, request);
    }
    ProcessQueue();
}

// Starts downloads until the slots are full or the queue is empty. Without an assets service the
// files stay queued until a later call.
void AssetsDownloadManager::ProcessQueue() {
    for (;;) {
        std::shared_ptr<AssetRequest> next;
        {
            std::lock_guard guard(requestLock);
            // A limit below 1 is treated as 1, so the queue cannot stall on a bad setting.
            if (activeDownloads_ >= std::max<int32_t>(1, MaximumActiveDownloads) || queue.empty()) return;
            Assets::IAssetsService* assets =
                assetsService_ ? assetsService_ : Core::GetService<Assets::IAssetsService>();
            if (!assets) return;
            // min_element returns the first of equal keys, and new requests are appended, so files
            // with the same key start in the order they were queued.
            auto least = std::min_element(queue.begin(), queue.end(),
                                          [](const auto& a, const auto& b) { return a.first < b.first; });
            next = least->second;
            queue.erase(least);
            // The slot is taken before the service is called, so a callback arriving during that
            // call finds the count already raised. On this thread it can also take requestLock
            // again, as the lock is recursive.
            next->isBeingDownloaded = true;
            ++activeDownloads_;
            std::weak_ptr<AssetsDownloadManager> weak = weak_from_this();
            const uint64_t generation = generation_;
            const std::string url = next->remoteUrl;
            auto finish = [weak, generation, url](bool ok, const auto& result) {
                auto self = weak.lock();
                if (!self) return;
                {
                    std::lock_guard g(self->requestLock);
                    // Clear has set the count of active downloads back to zero. A late callback
                    // that still lowered it would make room for one download too many.
                    if (self->generation_ != generation) return;
                }
                // A success without a result yields an empty path, which OnDownloaded treats as a
                // failure.
                self->OnDownloaded(url, ok, ok && result ? result->DestinationPath().string() : std::string());
            };
            assets->DownloadTemporaryResource(
                url, 1, nullptr, [finish](std::shared_ptr<Assets::IAssetFileDownloadRequest> r) { finish(true, r); },
                [finish](std::shared_ptr<Assets::IAssetFileDownloadRequest> r) { finish(false, r); });
        }
    }
}

void AssetsDownloadManager::OnDownloaded(const std::string& url, bool succeeded, const std::string& localPath) {
    {
        std::lock_guard guard(requestLock);
        // The slot is given back whatever the outcome, and ProcessQueue below fills it again.
        --activeDownloads_;
        auto it = requests.find(url);
        if (succeeded && !localPath.empty()) {
            Log::InfoFormat("[CP] Received asset {0} {1}", CrossPromoUrls::ForLog(url), localPath);
            if (it == requests.end()) {
                Log::WarningFormat("[CP] Could not find matching request for url {0}", CrossPromoUrls::ForLog(url));
            } else {
                it->second->isBeingDownloaded = false;
                it->second->localUrl = localPath;
                WritePath(*it->second);
            }
        } else {
            Log::ErrorFormat("[CP] Could not download asset {0}", CrossPromoUrls::ForLog(url));
            if (it != requests.end()) {
                it->second->isBeingDownloaded = false;
                it->second->failed = true;
            }
        }
    }
    ProcessQueue();
}

void AssetsDownloadManager::WritePath(const AssetRequest& request) {
    for (const auto& e : request.elements) {
        auto data = e.data.lock();
        // The entry's queue was replaced or cleared while the file was on its way.
        if (!data) continue;
        std::unique_lock<std::recursive_mutex> lock;
        // Taken while requestLock is held. The lock may already belong to this thread, as when
        // QueueNextAdForDownload joins a finished request, so it has to be recursive.
        if (e.lock) lock = std::unique_lock(*e.lock);
        (request.isContent ? data->localContentAssetUrl : data->localHostAssetUrl) = request.localUrl;
    }
}

// Relies on waiting keys not being negative, since -1 stands for a file that is not waiting.
// Halving a positive key keeps it positive.
bool AssetsDownloadManager::IsQueued(std::string_view remoteUrl) const { return QueuedPriority(remoteUrl) >= 0; }

float AssetsDownloadManager::QueuedPriority(std::string_view remoteUrl) const {
    std::lock_guard guard(requestLock);
    for (const auto& [key, request] : queue)
        if (request->remoteUrl == remoteUrl) return key;
    return -1;
}

bool AssetsDownloadManager::HasRequest(std::string_view remoteUrl) const {
    std::lock_guard guard(requestLock);
    return requests.find(remoteUrl) != requests.end();
}

// Compares entries by address, not by content. After new waterfall data the same creative is a new
// entry, so it is not found here and joins the existing request.
bool AssetsDownloadManager::IsRequestedFor(std::string_view remoteUrl, const AdData& element) const {
    std::lock_guard guard(requestLock);
    auto it = requests.find(remoteUrl);
    if (it == requests.end()) return false;
    for (const auto& e : it->second->elements)
        if (e.data.lock().get() == &element) return true;
    return false;
}

int32_t AssetsDownloadManager::activeDownloads() const {
    std::lock_guard guard(requestLock);
    return activeDownloads_;
}

void AssetsDownloadManager::Clear() {
    std::lock_guard guard(requestLock);
    queue.clear();
    requests.clear();
    activeDownloads_ = 0;
    // Makes callbacks of downloads started before this point fail the generation check in
    // ProcessQueue.
    ++generation_;
}

}  // namespace Tessaril::CrossPromo
