#pragma once
// The privacy-policy popup's configuration ("core.default_pp_screen"): whether the game pauses while it is shown,
// and its texts, as localization keys and as fixed texts used without the localization service. The link fields
// are kept for documents that have them; the popup takes its links from the application-metadata service.
#include <string>
#include <vector>

#include "framework/core/ConfigNode.h"
#include "framework/privacy/LocalizedPrivacyPolicyUrls.h"

namespace Tessaril::Privacy {

class PrivacyPolicyViewConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "core.default_pp_screen";

    PrivacyPolicyViewConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    bool pauseAppWhenDisplayingPopup = true;
    bool useLocalizationModule = true;
    std::string popupTitleKey = "pp_popup_title";
    std::string popupTitleText = "Important Notice";
    std::string popupContentKey = "pp_popup_contents_both";
    std::string popupContentText = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
    std::string privacyPolicyButtonLabelKey = "pp_privacy_policy_button_label";
    std::string privacyPolicyButtonLabelText = "Privacy Policy";
    std::string termsOfServiceButtonLabelKey = "pp_tos_button_label";
    std::string termsOfServiceButtonLabelText = "Terms of Service";
    std::string acknowledgeButtonLabelKey = "pp_ack_button_label";
    std::string acknowledgeButtonLabelText = "Accept & Continue";
    std::string cancelMessageKey = "pp_cancel_label";
    std::string cancelMessageText = "You need to accept the privacy policy first.";
    // Not read by the popup.
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    std::vector<ApplicationMetadata::LocalizedPrivacyPolicyUrls> localizedUrls;
    int companyIndex = 0;
};

}  // namespace Tessaril::Privacy
