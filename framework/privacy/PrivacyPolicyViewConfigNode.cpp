/*
 * Describes the popup's configuration record to the type registry, field by field, so that
 * PrivacyPolicyView can request it as a deserialized node.
 */
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"

#include "platform/core/TypeRegistry.h"

// The list covers every data member declared in the header, including the link fields the popup
// does not read; a new member needs its own entry here.
DUNMERE_RECORD(Tessaril::Privacy::PrivacyPolicyViewConfigNode, FIELD(pauseAppWhenDisplayingPopup),
               FIELD(useLocalizationModule), FIELD(popupTitleKey), FIELD(popupTitleText), FIELD(popupContentKey),
               FIELD(popupContentText), FIELD(privacyPolicyButtonLabelKey), FIELD(privacyPolicyButtonLabelText),
               FIELD(termsOfServiceButtonLabelKey), FIELD(termsOfServiceButtonLabelText),
               FIELD(acknowledgeButtonLabelKey), FIELD(acknowledgeButtonLabelText), FIELD(cancelMessageKey),
               FIELD(cancelMessageText), FIELD(privacyPolicyUrl), FIELD(termsOfServiceUrl), FIELD(localizedUrls),
               FIELD(companyIndex));

namespace Tessaril::Privacy {

PrivacyPolicyViewConfigNode::PrivacyPolicyViewConfigNode() = default;

}  // namespace Tessaril::Privacy
