/*
 * Lets an ad through unless the device reports a launch intent for its bundle id; an empty id
 * skips the query.
 */
#include "framework/crosspromo/LocalAdFilter.h"

#include <exception>

#include "platform/sdk/SandboxDevice.h"

namespace Tessaril::CrossPromo {

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
    if (args.bundleId.empty()) return true;
    try {
        return !platform::SandboxDevice::HasLaunchIntent(args.bundleId);
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace Tessaril::CrossPromo
