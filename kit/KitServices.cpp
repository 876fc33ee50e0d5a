/*
 * Hands the kit's two services to the host's registry, pairing each implementation with the
 * interface by which callers look it up.
 */
#include "kit/KitServices.h"

#include "framework/core/ServiceRegistry.h"
#include "kit/CrashlyticsService.h"
#include "kit/FirebaseMessagingService.h"

namespace Halvane::HyperCasual {

void KitServices::Register(Tessaril::ServiceRegistry& registry) {
    registry.Register<CrashlyticsService, ICrashReportService>();
    registry.Register<FirebaseMessagingService, IPushMessagingService>();
}

}  // namespace Halvane::HyperCasual
