#pragma once
// Which consent view asks for which consent types, and whether it asks by itself at start-up.
#include <string>

#include "framework/privacy/ConsentType.h"

namespace Tessaril::Privacy {

struct ConsentTypeViewConfiguration {
    ConsentType consentType = ConsentType::None;  // flags
    std::string consentViewTypeName;              // full type name of the view; empty: none
    bool askForConsentAutomatically = false;
};

}  // namespace Tessaril::Privacy
