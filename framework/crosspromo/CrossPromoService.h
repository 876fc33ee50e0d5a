#pragma once
// The cross-promotion service: creates the configured waterfall source, which feeds the four ad unit
// controllers; hands out ready ads per unit and placement; runs each display through the impression chain and
// each click through the click chain (targets by descending priority, the first that succeeds ends the chain).
// Without a waterfall source it does not start, and every GetAd answers none.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/ICoreServiceBase.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/IClickTarget.h"
#include "framework/crosspromo/IImpressionTarget.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/LocalAdFilter.h"
#include "framework/crosspromo/RewardedController.h"

namespace Tessaril {
class ServiceRegistry;
}

namespace Tessaril::CrossPromo {

class CrossPromoService : public ICoreServiceBase {
public:
    CrossPromoService();
    ~CrossPromoService() override;

    // Registers this class (after the assets service, and after the privacy services when installed).
    static void RegisterIn(ServiceRegistry& registry);

    bool IsInitialized() const override { return isInitialized_; }
    void Initialize() override;
    void Deinitialize() override;

    std::shared_ptr<IAd> GetAd(AdUnit adUnit);
    std::shared_ptr<IAd> GetAd(AdUnit adUnit, std::string_view placement);
    template <class T>
    std::shared_ptr<T> GetAd();
    template <class T>
    std::shared_ptr<T> GetAd(std::string_view placement);

    bool IsAdAvailable(AdUnit adUnit);
    bool IsAdAvailable(AdUnit adUnit, std::string_view placement);
    template <class T>
    bool IsAdAvailable() {
        return IsAdAvailable(UnitOf<T>());
    }
    template <class T>
    bool IsAdAvailable(std::string_view placement) {
        return IsAdAvailable(UnitOf<T>(), placement);
    }

    // An undefined unit is an argument-out-of-range error ("adUnit"); none then.
    const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const;
    AdUnitControllerBase* GetAdUnitController(AdUnit adUnit);

    platform::Task<bool> ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& info);
    platform::Task<bool> ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info);
    bool CanShowAd(const AdFilterArgs& args);

    IWaterfallsSource* WaterfallsSource() const { return waterfallsSource_.get(); }
    CrossPromo::AssetsDownloadManager& AssetsDownloadManager() { return *downloads_; }
    const std::vector<std::shared_ptr<IImpressionTarget>>& ImpressionTargets() const { return impressionTargets_; }
    const std::vector<std::shared_ptr<IClickTarget>>& ClickTargets() const { return clickTargets_; }

private:
    template <class T>
    static constexpr AdUnit UnitOf();
    AdUnitControllerBase* ControllerOrNull(AdUnit adUnit);

    bool isInitialized_ = false;
    std::shared_ptr<CrossPromoConfigNode> config_;
    std::shared_ptr<CrossPromo::AssetsDownloadManager> downloads_;
    std::shared_ptr<IWaterfallsSource> waterfallsSource_;
    std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets_;
    std::vector<std::shared_ptr<IClickTarget>> clickTargets_;
    LocalAdFilter filter_;
    EmbeddedSquareController embeddedSquareController_;
    BannerController bannerController_;
    InterstitialController interstitialController_;
    RewardedController rewardedController_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read weakly by chains still running
};

template <class T>
constexpr AdUnit CrossPromoService::UnitOf() {
    static_assert(std::is_same_v<T, Banner> || std::is_same_v<T, EmbeddedSquare> || std::is_same_v<T, Interstitial> ||
                      std::is_same_v<T, Rewarded>,
                  "Unsupported ad type");
    return T::Unit;
}

template <class T>
std::shared_ptr<T> CrossPromoService::GetAd() {
    return std::dynamic_pointer_cast<T>(GetAd(UnitOf<T>()));
}

template <class T>
std::shared_ptr<T> CrossPromoService::GetAd(std::string_view placement) {
    return std::dynamic_pointer_cast<T>(GetAd(UnitOf<T>(), placement));
}

}  // namespace Tessaril::CrossPromo
