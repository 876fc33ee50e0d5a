#pragma once
// A cross-promotion banner, shown by the web-view plug-in as a strip: hidden and shown again until destroyed.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Banner : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Banner;
    static constexpr const char* kKindName = "banner";
    static constexpr const char* kReceiver = "core_CrossPromo_banners";
    explicit Banner(std::string identifier) : CrossPromoAd(AdUnit::Banner, std::move(identifier)) {}

    void Hide() override;
    void Destroy() override;

protected:
    void Display() override;
};

}  // namespace Tessaril::CrossPromo
