#pragma once
// The silent consent view for the advertising identifier: the device setting is the answer, so it reports the
// given states unchanged at once.
#include "framework/privacy/IConsentView.h"

namespace Tessaril::Privacy {

class AdvertisingIdentifierConsentView : public IConsentView {
public:
    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    platform::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) override {
        return platform::Task<ConsentViewResult>::FromResult(ConsentViewResult(consentsStates));
    }
};

}  // namespace Tessaril::Privacy
