/*
 * Translates the web-view plug-in's message names into event and data strings and routes them,
 * with the ad's id, to the unit the receiver was created for. One table serves banners and the
 * other ads.
 */
#include "framework/crosspromo/CrossPromoNativeReceiver.h"

#include <map>

#include "framework/core/Log.h"
#include "framework/crosspromo/NativeAdReceivers.h"
#include "platform/core/GameObject.h"

namespace Tessaril::CrossPromo {

namespace {
struct ReceiverMessage {
    const char* event;
    const char* data;
};
// Success and failure share the "shown" event and differ in the data: "OnBannerFailedToShow"
// becomes "shown" with "false", so the banner raises ShowFailed and records no impression.
const std::map<std::string, ReceiverMessage, std::less<>>& ReceiverMessages() {
    static const std::map<std::string, ReceiverMessage, std::less<>> messages = {
        {"OnBannerShown", {"shown", "true"}},    {"OnBannerFailedToShow", {"shown", "false"}},
        {"OnBannerClicked", {"click", ""}},      {"OnBannerHidden", {"hidden", ""}},
        {"OnBannerOverriden", {"override", ""}}, {"OnBannerUnloaded", {"unloaded", ""}},
        {"OnAdShown", {"shown", "true"}},        {"OnAdFailedToShow", {"shown", "false"}},
        {"OnAdClicked", {"click", ""}},          {"OnAdHidden", {"hidden", ""}},
    };
    return messages;
}
}  // namespace

platform::GameObject& CrossPromoNativeReceiver::Create(const char* objectName, AdUnit unit) {
    platform::GameObject& object = platform::GameObject::Create(objectName);
    platform::KeepAcrossLoads(object);
    // The unit has to be set here, since a receiver left at its default would route its messages
    // as a banner's.
    object.AddComponent<CrossPromoNativeReceiver>().unit_ = unit;
    return object;
}

bool CrossPromoNativeReceiver::OnMessage(std::string_view message, std::string_view argument) {
    auto it = ReceiverMessages().find(message);
    // An unknown name is answered with false, neither logged nor routed.
    if (it == ReceiverMessages().end()) return false;
    const std::string id(argument);
    Log::Info("[CP] Managed - " + std::string(message) + "`" + id + "`");
    NativeAdReceivers::Route(unit_, id, it->second.event, it->second.data);
    return true;
}

}  // namespace Tessaril::CrossPromo
