#pragma once
// Registers the consent, advertisements and application-metadata services in a service table. The program's
// default table gets them when this module is linked in; a test gives its own table.
#include "framework/core/ServiceRegistry.h"

namespace Tessaril::Privacy {

class PrivacyServices {
public:
    static void Register(ServiceRegistry& registry);
};

}  // namespace Tessaril::Privacy
