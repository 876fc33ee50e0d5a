/*
 * Names, through DUNMERE_RECORD, the fields of the consent node and of its per-view entries, and
 * defines the node's defaulted constructor. The lists use the members' own names, so renaming a
 * member means changing its list too.
 */
#include "framework/privacy/ConsentConfigNode.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::Privacy::ConsentTypeViewConfiguration, FIELD(consentType), FIELD(consentViewTypeName),
               FIELD(askForConsentAutomatically));
DUNMERE_RECORD(Tessaril::Privacy::ConsentConfigNode, FIELD(consentTypeViewConfigurations),
               FIELD(consentManagementViewTypeName), FIELD(consentStatusDataTypeName),
               FIELD(maskAdvertisingIdentifierValueWhenNotRequired), FIELD(editorAdvertisingIdentifierConsentStatus));

namespace Tessaril::Privacy {

ConsentConfigNode::ConsentConfigNode() = default;

}  // namespace Tessaril::Privacy
