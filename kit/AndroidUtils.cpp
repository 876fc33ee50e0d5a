#include "kit/AndroidUtils.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "kit/QXSDK.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/SandboxDevice.h"

namespace Halvane::HyperCasual {

AndroidUtils::Storefront AndroidUtils::GetCurrentStorefront() {
    // The identifier of the build installed on the device: the AppGallery build is the one ending in ".huawei".
    const std::string id = platform::SandboxDevice::getPackageName();
    return id.ends_with(".huawei") ? Storefront::HuaweiAppGallery : Storefront::GooglePlayStore;
}

bool AndroidUtils::IsHmsOnly() {
    State& state = platform::EngineContext::Current().Get<State>();
    if (!state.hmsOnlyCached) {
        std::string forced = QXSDK::GetLocalParameter("FORCE_HMS");
        std::transform(forced.begin(), forced.end(), forced.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        state.hmsOnlyValue = platform::SandboxDevice::IsHmsOnly() || forced == "true";
        state.hmsOnlyCached = true;
    }
    return state.hmsOnlyValue;
}

}  // namespace Halvane::HyperCasual
