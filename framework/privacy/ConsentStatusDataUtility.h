#pragma once
// The key-value-store keys of consent statuses: "consent_status_" followed by the type's name.
#include <string>

#include "framework/privacy/ConsentType.h"

namespace Tessaril::Privacy {

class ConsentStatusDataUtility {
public:
    static constexpr const char* KeyPrefix = "consent_status_";
    static std::string GetConsentStatusPrefKey(ConsentType type);
};

}  // namespace Tessaril::Privacy
