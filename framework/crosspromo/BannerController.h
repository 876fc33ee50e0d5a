#pragma once
// The banner unit's queues and its live banners, which the web-view plug-in's messages to "core_CrossPromo_banners"
// reach. Its supported banner size picks the creative the source asks for.
#include "framework/crosspromo/Banner.h"
#include "framework/crosspromo/NativeAdController.h"

namespace Tessaril::CrossPromo {

class BannerController : public NativeAdController<Banner> {
public:
    struct BannerSize {
        int width = 320;
        int height = 50;
    };
    BannerSize supportedBannerSize;  // pixels; 320 x 50 unless set

    std::map<std::string, std::weak_ptr<Banner>>& banners = activeAds;  // live banners by identifier

    void OnAdEvent(const std::string& id, const std::string& event, const std::string& data) override;
};

}  // namespace Tessaril::CrossPromo
