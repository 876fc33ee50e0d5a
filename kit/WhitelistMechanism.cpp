/*
 * Keeps the component that last ran Awake as the instance of its engine context and answers app
 * questions through HasLaunchIntent, so an installed app without a launch intent counts as
 * missing.
 */
#include "kit/WhitelistMechanism.h"

#include "platform/core/EngineContext.h"
#include "platform/sdk/SandboxDevice.h"

namespace Halvane::HyperCasual {

namespace {
struct WhitelistState {
    platform::Ref<WhitelistMechanism> instance;
};
}  // namespace

WhitelistMechanism* WhitelistMechanism::Instance() {
    return platform::EngineContext::Current().Get<WhitelistState>().instance.get();
}

void WhitelistMechanism::Awake() { platform::EngineContext::Current().Get<WhitelistState>().instance = this; }

bool WhitelistMechanism::HasApp(std::string_view packageName) const {
    return platform::SandboxDevice::HasLaunchIntent(packageName);
}

}  // namespace Halvane::HyperCasual
