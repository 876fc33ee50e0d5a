#pragma once
// The common part of the four ad objects: the creative's local files, the data its impression and click are
// reported with, and the once-only impression. Displaying belongs to each ad kind; until a display front end is
// attached, Show() reports the display at once (the headless sandbox's answer).
#include <functional>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "framework/crosspromo/IAd.h"
#include "platform/core/Task.h"

namespace Tessaril::CrossPromo {

class CrossPromoAd : public IAd {
public:
    using Chain = std::function<platform::Task<bool>(AdUnit, const DisplayedAdInfo&)>;

    CrossPromoAd(AdUnit unit, std::string id) : identifier(std::move(id)), unit_(unit) {}

    AdUnit Unit() const { return unit_; }

    std::string identifier;
    std::string localHostAssetUrl;
    std::string localContentAssetUrl;
    DisplayedAdInfo currentlyDisplayedAdInfo;
    bool isDestroyed = false;
    bool impressionTracked = false;

    // Set by the controller that made the ad: the service's impression and click chains.
    Chain executeImpression;
    Chain executeClick;

    void Show() override;
    void Click() override;
    void Hide() override;
    void Destroy() override;
    void Impress() override;

    // The native side reported the display's outcome: a success records the impression (once) and raises Shown.
    void OnShown(bool success);

private:
    AdUnit unit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read weakly by pending clicks
};

}  // namespace Tessaril::CrossPromo
