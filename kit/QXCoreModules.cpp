/*
 * Serves one read-only table that joins fixed module versions with facts asked of the application
 * at run time.
 */
#include "kit/QXCoreModules.h"

#include "platform/app/Application.h"

namespace Halvane::HyperCasual {

// The first call fixes the three application values, so it must not come before Application can
// answer; later calls return the same map.
const std::map<std::string, std::string>& QXCoreModules::Modules() {
    // Built once per process: the rows never change while it runs.
    static const std::map<std::string, std::string> modules = {
        {"Tessaril.Core", "2.4.1.0/beta"},
        {"Tessaril.FilteredLogger", "1.9.0.0/beta"},
        {"Tessaril.Privacy", "1.6.2.0/beta"},
        {"Tessaril.Localization", "1.3.0.0/beta"},
        {"Tessaril.Assets", "1.2.3.0/beta"},
        {"Tessaril.CrossPromo", "3.1.0.0/beta"},
        {"Bundle version", platform::Application::version()},
        {"Product name", platform::Application::productName()},
        {"Application identifier", platform::Application::identifier()},
    };
    return modules;
}

}  // namespace Halvane::HyperCasual
