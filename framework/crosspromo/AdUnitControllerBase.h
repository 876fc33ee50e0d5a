#pragma once
// The queues of one ad unit: a waterfall becomes one queue per placement; creatives are downloaded a few at a
// time ahead of their display, installed apps are skipped, and ready creatives are handed out in rotation. Each
// queue is walked under its own lock, since download callbacks may fill in files from another thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/CrossPromoAd.h"
#include "framework/crosspromo/IAdFilter.h"
#include "framework/crosspromo/IAdUnitController.h"

namespace Tessaril::CrossPromo {

class AssetsDownloadManager;

class AdUnitControllerBase : public IAdUnitController {
public:
    // What a controller works with, given by the service.
    struct Services {
        IAdFilter* filter = nullptr;
        std::shared_ptr<AssetsDownloadManager> downloads;
        const AdUnitConfiguration* configuration = nullptr;
        CrossPromoAd::Chain executeImpression;
        CrossPromoAd::Chain executeClick;
    };

    explicit AdUnitControllerBase(AdUnit unit) : SupportedAdUnit(unit) {}

    const AdUnit SupportedAdUnit;

    void SetServices(Services services) { services_ = std::move(services); }

    bool IsAvailable() const override { return isAvailable_; }
    void Initialize() override {}
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(std::string_view placement) override;
    void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;
    bool IsAdAvailableForPlacement(std::string_view placement) override;
    void AdvanceQueue(std::string_view placement) override;

    // The queue of a placement, or null (for inspection).
    AdQueue* FindQueue(std::string_view placement);
    std::vector<std::string> Placements() const;

protected:
    // Banner, interstitial and rewarded ads need their HTML host page; embedded squares have none.
    virtual bool RequiresHostAsset() const { return true; }
    // Makes the ad object for a ready entry.
    virtual std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) = 0;
    // Keeps the ad for routing native events to it (embedded squares are not kept).
    virtual void Retain(const std::shared_ptr<CrossPromoAd>&) {}

    const AdUnitConfiguration* Configuration() const { return services_.configuration; }
    static DisplayedAdInfo InfoOf(const AdData& data, const std::string& placement);
    void Prepare(CrossPromoAd& ad, const AdData& data, const std::string& placement) const;

private:
    void StartDownloadingAssets(AdQueue& queue, int count);
    void QueueNextAdForDownload(AdQueue& queue);
    bool IsAdReadyAtIndex(AdQueue& queue, int32_t index, bool addToNotReady, bool requireHost, bool requireContent);
    std::shared_ptr<AdData> GetNextReadyQueueElement(AdQueue& queue, bool requireHost, bool requireContent);
    bool CanShow(const AdData& data) const;

    std::map<std::string, std::unique_ptr<AdQueue>, std::less<>> placementQueues;
    Services services_;
    bool isAvailable_ = false;
};

}  // namespace Tessaril::CrossPromo

namespace Tessaril::CrossPromo {
// A new GUID in its 36-character text form (random, version 4).
std::string NewAdIdentifier();
}  // namespace Tessaril::CrossPromo
