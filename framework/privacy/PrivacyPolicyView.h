#pragma once
// The consent view that shows the native privacy-policy and terms-of-service popup. The popup has no decline:
// accepting it grants every type the view was asked for. Only one popup can be pending at a time, across all
// views of the engine context; a second request fails at once and the first goes on.
#include "framework/privacy/IConsentView.h"

namespace Tessaril::Privacy {

class PrivacyPolicyView : public IConsentView {
public:
    static constexpr const char* ProxyObjectName = "core_default_pp_tos_view";
    static constexpr const char* MultipleScreensError = "Can't show multiple consent screens at once";
    static constexpr const char* NoLocalizationError =
        "There is no Localization module in the project. Check your Privacy Policy View Config Node.";

    ConsentType SupportedConsentTypes() const override {
        return ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling |
               ConsentType::Over16YearsOld;
    }
    platform::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) override;

    // Whether a popup of this engine context waits for its answer.
    static bool IsPending();
};

}  // namespace Tessaril::Privacy
