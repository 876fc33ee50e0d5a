#pragma once
// The kit's own services in the framework's service host: crash reporting and push messaging, looked up by their
// interfaces (ICrashReportService, IPushMessagingService). Neither fails the host.
namespace Tessaril {
class ServiceRegistry;
}

namespace Halvane::HyperCasual {

struct KitServices {
    static void Register(Tessaril::ServiceRegistry& registry);
};

}  // namespace Halvane::HyperCasual
