/*
 * Keeps one event handler per ad unit in the current engine context and passes plug-in events to
 * it. EventOf turns a plug-in event number into the text form that Route carries; Route calls the
 * unit's handler or, with none set, logs an error and drops the event.
 */
#include "framework/crosspromo/NativeAdReceivers.h"

#include <array>

#include "framework/core/Log.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/WebViewAdEventListner.h"

namespace Tessaril::CrossPromo {

namespace {
struct NativeAdReceiverSet {
    // Indexed by the numeric value of AdUnit, so a unit that IsDefinedAdUnit accepts must have a
    // value from 0 to 3.
    std::array<NativeAdReceivers::Handler, 4> handlers;
};
NativeAdReceiverSet& Receivers() { return platform::EngineContext::Current().Get<NativeAdReceiverSet>(); }
}  // namespace

void NativeAdReceivers::Set(AdUnit unit, Handler handler) {
    if (IsDefinedAdUnit(unit)) Receivers().handlers[static_cast<std::size_t>(unit)] = std::move(handler);
}

// Route tests for an empty handler, so clearing is the same as setting null.
void NativeAdReceivers::Clear(AdUnit unit) { Set(unit, nullptr); }

void NativeAdReceivers::Route(AdUnit unit, const std::string& id, const std::string& event, const std::string& data) {
    const Handler* handler = IsDefinedAdUnit(unit) ? &Receivers().handlers[static_cast<std::size_t>(unit)] : nullptr;
    if (handler && *handler) {
        (*handler)(id, event, data);
        return;
    }
    switch (unit) {
        case AdUnit::Banner:
            Log::Error("[CP] Banner event received, but the controller is not set!");
            break;
        case AdUnit::Interstitial:
            Log::Error("[CP] Interstitial event received, but the controller is not set!");
            break;
        default:
            Log::Error("[CP] Rewarded event received, but the controller is not set!");
            break;
    }
}

std::pair<std::string, std::string> NativeAdReceivers::EventOf(int eventId, const std::string& data) {
    switch (static_cast<platform::WebViewAdEvent>(eventId)) {
        case platform::WebViewAdEvent::Shown:
            // Success and failure share one event name and differ in the data, which
            // NativeAdController compares with "true"; the plug-in's own data is dropped for both.
            return {"shown", "true"};
        case platform::WebViewAdEvent::FailedToShow:
            return {"shown", "false"};
        case platform::WebViewAdEvent::Clicked:
            return {"click", data};
        case platform::WebViewAdEvent::Hidden:
            return {"hidden", data};
        case platform::WebViewAdEvent::Overriden:
            return {"override", data};
        case platform::WebViewAdEvent::Unloaded:
            return {"unloaded", data};
    }
    // A number with no case above becomes its own text: if 42 has none, the event is "42".
    return {std::to_string(eventId), data};
}

}  // namespace Tessaril::CrossPromo
