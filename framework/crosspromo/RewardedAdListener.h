#pragma once
// The listener a rewarded ad is shown with: the web-view plug-in's events, by number, go to the rewarded
// controller as string events ("hidden" carrying whether to grant the reward).
#include "platform/sdk/WebViewAdEventListner.h"

namespace Tessaril::CrossPromo {

class RewardedAdListener : public platform::WebViewAdEventListner {
public:
    void OnAdEventReceived(const std::string& adId, int eventId, const std::string& data) override;
};

}  // namespace Tessaril::CrossPromo
