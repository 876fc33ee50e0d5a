#pragma once
// A full-screen cross-promotion interstitial, shown by the web-view plug-in: ends when hidden.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Interstitial : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Interstitial;
    static constexpr const char* kReceiver = "core_CrossPromo_Interstitials";
    static constexpr const char* kKindName = "interstitial";
    explicit Interstitial(std::string identifier) : CrossPromoAd(AdUnit::Interstitial, std::move(identifier)) {}

    // The native side closed it ("hidden").
    void OnNativeHidden(const std::string& data);

protected:
    void Display() override;
};

}  // namespace Tessaril::CrossPromo
