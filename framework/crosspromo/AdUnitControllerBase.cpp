/*
 * Turns waterfall entries into one queue per placement, requests the files of the first creatives,
 * and hands out ready ones in rotation. SetWaterfallsData must run before an ad can be had, since
 * it fills the queues and sets the availability flag. GetAdForPlacement then picks an entry,
 * copies it and lets the subclass build the ad from the copy. AdvanceQueue moves the rotation on
 * and asks for one more creative. Readiness is read from the local paths in the shared AdData
 * entries, which the download manager fills in under the queue's lock.
 */
#include "framework/crosspromo/AdUnitControllerBase.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/AssetsDownloadManager.h"

namespace Tessaril::CrossPromo {

namespace {
// Smaller keys download first. Prewarm requests share this one, so they start in the order they
// were queued until a second entry joins a waiting file and lowers its key.
constexpr float kPrewarmPriority = 2.0f;
}

// The controller hands out nothing after this until SetWaterfallsData is called again.
void AdUnitControllerBase::Deinitialize() {
    placementQueues.clear();
    isAvailable_ = false;
}

AdQueue* AdUnitControllerBase::FindQueue(std::string_view placement) {
    auto it = placementQueues.find(placement);
    return it == placementQueues.end() ? nullptr : it->second.get();
}

std::vector<std::string> AdUnitControllerBase::Placements() const {
    std::vector<std::string> out;
    for (const auto& [name, q] : placementQueues) out.push_back(name);
    return out;
}

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries) {
    const std::string unitName(AdUnitName(SupportedAdUnit));
    // The message is formatted twice: first the unit, then the count into the escaped placeholder.
    Log::Info(fmt::format(
        fmt::runtime(fmt::format(fmt::runtime("[CP] Received waterfalls for {0}. Entries: {{0}}"), unitName)),
        entries.size()));
    // Destroys the old queues, so pointers obtained from FindQueue before this call are dangling.
    // Downloads still running hold their entries weakly and find them gone.
    placementQueues.clear();
    for (const WaterfallEntry& entry : entries) {
        // The first entry naming a placement creates its queue; later ones are appended, so the
        // order of the waterfall is kept within each placement.
        auto& slot = placementQueues[entry.targetPlacement];
        if (!slot) {
            slot = std::make_unique<AdQueue>();
            slot->placementId = entry.targetPlacement;
        }
        auto data = std::make_shared<AdData>();
        data->internalIdentifier = entry.internalId;
        data->name = entry.displayName;
        data->remoteHostAssetUrl = entry.hostAssetUrl;
        // An entry without a "video" file keeps an empty content address. It then counts as having
        // its content ready, but is turned down wherever content is required.
        if (auto it = entry.contentAssetsUrl.find("video"); it != entry.contentAssetsUrl.end())
            data->remoteContentAssetUrl = it->second;
        data->impressionUrl = entry.impressionUrl;
        data->clickUrl = entry.clickUrl;
        data->creationId = entry.creationId;
        data->mediaType = entry.mediaType;
        slot->queue.push_back(std::move(data));
    }
    Log::InfoFormat("[CP] Finished setting waterfalls data for {0}", unitName);
    const int inAdvance = services_.configuration ? services_.configuration->adsDownloadedInAdvance : 1;
    for (auto& [name, queue] : placementQueues) StartDownloadingAssets(*queue, inAdvance);
    isAvailable_ = true;
}

void AdUnitControllerBase::StartDownloadingAssets(AdQueue& queue, int count) {
    Log::InfoFormat("[CP] Starting assets prewarm for placement {0}", queue.placementId);
    // A negative count becomes zero and a large one stops at the queue's size: 5 in advance with 3
    // creatives makes 3 calls. Each call gets further than the last because entries already
    // requested are passed over.
    const int n = std::min<int>(std::max(count, 0), static_cast<int>(queue.queue.size()));
    for (int i = 0; i < n; ++i) QueueNextAdForDownload(queue);
}

bool AdUnitControllerBase::CanShow(const AdData& data) const {
    if (!services_.filter) return true;
    AdFilterArgs args;
    args.bundleId = data.internalIdentifier;
    // The filter gets the same identifier in both fields, as the waterfall entry carries a single
    // one.
    args.numericId = data.internalIdentifier;
    args.name = data.name;
    return services_.filter->CanShowAd(args);
}

// Walks from the head of the queue, not from the rotation index, and stops after the first entry
// for which it makes a request. Entries that are ready, filtered out or already waiting for their
// files are passed over. With A ready, B downloading and C untouched, a call requests the files of
// C.
void AdUnitControllerBase::QueueNextAdForDownload(AdQueue& queue) {
    std::lock_guard guard(*queue.queueLock);
    if (!services_.downloads) return;
    for (const auto& data : queue.queue) {
        if (data->HostAssetReady() && data->ContentAssetReady()) continue;
        if (!CanShow(*data)) continue;
        bool requested = false;
        // A file this entry already waits for (queued, downloading, or failed for good) is no new request; a file
        // another entry asked for first is: the entry joins that request, which moves forward in the queue.
        if (!data->ContentAssetReady() && !services_.downloads->IsRequestedFor(data->remoteContentAssetUrl, *data)) {
            services_.downloads->QueueAssetDownload(data->remoteContentAssetUrl, true, data, queue.queueLock,
                                                    kPrewarmPriority);
            requested = true;
        }
        if (!data->HostAssetReady() && !services_.downloads->IsRequestedFor(data->remoteHostAssetUrl, *data)) {
            services_.downloads->QueueAssetDownload(data->remoteHostAssetUrl, false, data, queue.queueLock,
                                                    kPrewarmPriority);
            requested = true;
        }
        // Both files of one creative are requested in the same call, so the count of creatives
        // fetched ahead is not halved by those that need a host page as well.
        if (requested) return;
    }
}

// Tells whether an entry can be shown now. An entry with no remote address for a file counts as
// ready for it, so the require flags are tested first to reject entries lacking a file the ad unit
// needs. With addToNotReady, an entry that merely waits for its download is noted once in
// notReadyElements; one rejected for other reasons is not.
bool AdUnitControllerBase::IsAdReadyAtIndex(AdQueue& queue, int32_t index, bool addToNotReady, bool requireHost,
                                            bool requireContent) {
    std::lock_guard guard(*queue.queueLock);
    if (index < 0 || index >= static_cast<int32_t>(queue.queue.size())) return false;
    const AdData& data = *queue.queue[index];
    if (requireHost && data.remoteHostAssetUrl.empty()) return false;
    if (requireContent && data.remoteContentAssetUrl.empty()) return false;
    if (!CanShow(data)) return false;
    if (data.HostAssetReady() && data.ContentAssetReady()) return true;
    if (addToNotReady &&
        std::find(queue.notReadyElements.begin(), queue.notReadyElements.end(), index) == queue.notReadyElements.end())
        queue.notReadyElements.push_back(index);
    return false;
}

// Picks the entry to show: first one that was passed over earlier and has since become ready, then
// the next ready one in rotation. Calls IsAdReadyAtIndex with the queue lock already held, which
// works because the lock is recursive.
std::shared_ptr<AdData> AdUnitControllerBase::GetNextReadyQueueElement(AdQueue& queue, bool requireHost,
                                                                       bool requireContent) {
    std::lock_guard guard(*queue.queueLock);
    const auto size = static_cast<int32_t>(queue.queue.size());
    if (size == 0) return nullptr;
    // Until some entry has been ready once, this probe leaves the rotation index and
    // notReadyElements untouched. Once set, the flag skips the probe on later calls.
    if (!queue.isAnyAdReady) {
        for (int32_t i = 0; i < size && !queue.isAnyAdReady; ++i)
            queue.isAnyAdReady = IsAdReadyAtIndex(queue, i, false, requireHost, requireContent);
        if (!queue.isAnyAdReady) return nullptr;
    }
    // AdvanceQueue may have moved the index past the end: with 3 entries, 2 becomes 3 and starts
    // over at 0 here.
    if (queue.currentAdIndex >= size || queue.currentAdIndex < 0) queue.currentAdIndex = 0;
    for (auto it = queue.notReadyElements.begin(); it != queue.notReadyElements.end(); ++it) {
        int32_t index = *it;
        if (IsAdReadyAtIndex(queue, index, false, requireHost, requireContent)) {
            // The entry leaves the list before it is handed out. The rotation index stays where it
            // was, so the rotation resumes from the same place afterwards.
            queue.notReadyElements.erase(it);
            return queue.queue[index];
        }
    }
    // Goes round the queue at most once: with 3 entries and index 2 it tries 2, 0, 1. Indices in
    // notReadyElements were checked just above and are skipped. On success the index stays on the
    // returned entry, so the same creative comes up again until AdvanceQueue is called.
    for (int32_t step = 0; step < size; ++step) {
        const int32_t index = queue.currentAdIndex;
        const bool known = std::find(queue.notReadyElements.begin(), queue.notReadyElements.end(), index) !=
                           queue.notReadyElements.end();
        if (!known && IsAdReadyAtIndex(queue, index, true, requireHost, requireContent)) return queue.queue[index];
        queue.currentAdIndex = (queue.currentAdIndex + 1) % size;
    }
    return nullptr;
}

void AdUnitControllerBase::AdvanceQueue(std::string_view placement) {
    if (placement.empty()) {
        Exceptions::Throw(std::invalid_argument("placement"));
        return;
    }
    AdQueue* queue = FindQueue(placement);
    if (!queue) return;
    {
        std::lock_guard guard(*queue->queueLock);
        // No wrap here; GetNextReadyQueueElement brings the index back into range.
        ++queue->currentAdIndex;
    }
    QueueNextAdForDownload(*queue);
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(std::string_view placement) {
    if (!isAvailable_ || placement.empty()) return false;
    AdQueue* queue = FindQueue(placement);
    if (!queue) return false;
    std::lock_guard guard(*queue->queueLock);
    for (int32_t i = 0; i < static_cast<int32_t>(queue->queue.size()); ++i)
        if (IsAdReadyAtIndex(*queue, i, false, false, true)) return true;
    return false;
}

std::shared_ptr<IAd> AdUnitControllerBase::GetAdForPlacement(std::string_view placement) {
    if (!isAvailable_) return nullptr;
    AdQueue* queue = FindQueue(placement);
    if (!queue) return nullptr;
    std::shared_ptr<AdData> data = GetNextReadyQueueElement(*queue, RequiresHostAsset(), true);
    if (!data) return nullptr;
    // The entry is copied under the lock because a download may write its local paths from another
    // thread. The ad is then built from the copy without holding the lock.
    AdData copy;
    {
        std::lock_guard guard(*queue->queueLock);
        copy = *data;
    }
    std::shared_ptr<CrossPromoAd> ad = CreateAd(copy, queue->placementId);
    if (!ad) return nullptr;
    Retain(ad);
    return ad;
}

DisplayedAdInfo AdUnitControllerBase::InfoOf(const AdData& data, const std::string& placement) {
    DisplayedAdInfo info;
    info.placementIdentifier = placement;
    info.creationId = data.creationId;
    info.promotedAppId = data.internalIdentifier;
    info.promotedAppName = data.name;
    info.clickTrackingUrl = data.clickUrl;
    info.impressionTrackingUrl = data.impressionUrl;
    info.promotedMediaType = data.mediaType;
    return info;
}

// For subclasses to call from CreateAd: gives the ad its local files, tracking details and the
// impression and click handlers of the service.
void AdUnitControllerBase::Prepare(CrossPromoAd& ad, const AdData& data, const std::string& placement) const {
    ad.localHostAssetUrl = data.localHostAssetUrl;
    ad.localContentAssetUrl = data.localContentAssetUrl;
    ad.currentlyDisplayedAdInfo = InfoOf(data, placement);
    ad.executeImpression = services_.executeImpression;
    ad.executeClick = services_.executeClick;
}

}  // namespace Tessaril::CrossPromo

namespace Tessaril::CrossPromo {

std::string NewAdIdentifier() {
    // One generator per thread, seeded on first use, so threads need no lock between them.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    uint64_t hi = generator(), lo = generator();
    hi = (hi & ~0xF000ull) | 0x4000ull;              // version 4
    lo = (lo & ~(0xC0ull << 56)) | (0x80ull << 56);  // RFC 4122 variant
    // Prints hi as 8, 4 and 4 digits and lo as 4 and 12. The third group therefore starts with 4
    // and the fourth with 8, 9, a or b.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF, lo >> 48,
                       lo & 0xFFFFFFFFFFFFull);
}

}  // namespace Tessaril::CrossPromo
