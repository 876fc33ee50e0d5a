#pragma once
// The scene object that receives the web-view plug-in's messages for one ad unit ("core_CrossPromo_banners",
// "core_CrossPromo_Interstitials"): each message ("OnBannerShown", "OnAdHidden", ...) with the ad's id is logged
// and handed on as a string event to the unit's controller.
#include <string>
#include <string_view>

#include "framework/crosspromo/AdUnit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Tessaril::CrossPromo {

class CrossPromoNativeReceiver : public platform::Behaviour {
public:
    // Creates the receiver object (kept across scene loads).
    static platform::GameObject& Create(const char* objectName, AdUnit unit);

    bool OnMessage(std::string_view message, std::string_view argument) override;

private:
    AdUnit unit_ = AdUnit::Banner;
};

}  // namespace Tessaril::CrossPromo
