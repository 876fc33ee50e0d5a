/*
 * Turns a numbered plug-in event into a named one with its value and routes it by ad id to the
 * rewarded unit.
 */
#include "framework/crosspromo/RewardedAdListener.h"

#include "framework/crosspromo/NativeAdReceivers.h"

namespace Tessaril::CrossPromo {

void RewardedAdListener::OnAdEventReceived(const std::string& adId, int eventId, const std::string& data) {
    auto [event, value] = NativeAdReceivers::EventOf(eventId, data);
    NativeAdReceivers::Route(AdUnit::Rewarded, adId, event, value);
}

}  // namespace Tessaril::CrossPromo
