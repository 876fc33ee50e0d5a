#pragma once
// The common part of the four ad objects: the creative's local files, the data its impression and click are
// reported with, the once-only impression, and the refusal of an ad that was destroyed. Each kind displays itself
// (Display): the banner, interstitial and rewarded ads through the publisher's web-view plug-in, whose events
// their controller routes back (OnShown and the rest); the embedded square through the engine's video player.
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
    static constexpr const char* kDisposedMessage =
        "This ad is disposed and should no longer be used. Request new ad through the service.";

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

    // Refuses a destroyed ad (through the error policy), else displays it.
    void Show() override;
    // Runs the click chain, then raises Clicked.
    void Click() override;
    void Hide() override;
    void Destroy() override;
    // Records the impression, once per ad object.
    void Impress() override;

    // The native side reported the display's outcome: a success records the impression (once) and raises Shown.
    void OnShown(bool success);

    // The "displayContent" the web-view plug-in takes: {"$asset_path_0$": the local content file}.
    std::string DisplayContent() const;

protected:
    virtual void Display() = 0;
    // Raises the disposed error through the error policy; true when the caller must stop.
    bool RefuseIfDestroyed() const;
    void RecordImpression();

private:
    AdUnit unit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read weakly by pending clicks
};

}  // namespace Tessaril::CrossPromo
