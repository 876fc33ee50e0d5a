/*
 * Builds a status key from the type's name: Analytics gives "consent_status_Analytics".
 */
#include "framework/privacy/ConsentStatusDataUtility.h"

namespace Tessaril::Privacy {

std::string ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType type) { return KeyPrefix + ToString(type); }

}  // namespace Tessaril::Privacy
