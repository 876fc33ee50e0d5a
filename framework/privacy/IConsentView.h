#pragma once
// A way of asking the player for consents: a popup, a silent platform answer, a management screen. Views are
// created afresh for every request from their configured type name (see PrivacyTypes).
#include <vector>

#include "framework/privacy/ConsentState.h"
#include "framework/privacy/ConsentViewResult.h"
#include "platform/core/Task.h"

namespace Tessaril::Privacy {

class IConsentView {
public:
    virtual ~IConsentView() = default;
    virtual ConsentType SupportedConsentTypes() const = 0;
    // Shows the view for the given states; answers on the main thread.
    virtual platform::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) = 0;
};

}  // namespace Tessaril::Privacy
