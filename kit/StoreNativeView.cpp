/*
 * Keeps the latest requested app id in the current engine context and passes each request to the
 * analytics recorder and the debug log.
 */
#include "kit/StoreNativeView.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"

namespace Halvane::HyperCasual {

namespace {

struct StoreRequests {
    std::string lastAppId;
};

}  // namespace

void StoreNativeView::ShowAppInStore(std::string_view appId) {
    platform::EngineContext::Current().Get<StoreRequests>().lastAppId = std::string(appId);
    platform::EngineContext::Current().Get<platform::AnalyticsRecorder>().Record(kSink, "ShowAppInStore",
                                                                                 {{"appId", appId}});
    platform::Debug::Log("StoreNativeView: the store sheet belongs to the iOS build; '" + std::string(appId) +
                         "' is not opened here");
}

const std::string& StoreNativeView::lastAppId() {
    // The reference points at the stored id itself, so a later ShowAppInStore changes what it
    // reads; copy it to keep a value.
    return platform::EngineContext::Current().Get<StoreRequests>().lastAppId;
}

}  // namespace Halvane::HyperCasual
