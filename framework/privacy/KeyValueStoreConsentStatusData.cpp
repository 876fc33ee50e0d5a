/*
 * Each consent type is kept as one int under its own preference key, holding the numeric value of
 * ConsentStatus, so renumbering that enum would change what existing stores mean. Nothing is
 * buffered between setting and saving, and both tasks are already complete when returned.
 */
#include "framework/privacy/KeyValueStoreConsentStatusData.h"

#include "framework/privacy/ConsentStatusDataUtility.h"
#include "platform/storage/Prefs.h"

namespace Tessaril::Privacy {

platform::Task<> KeyValueStoreConsentStatusData::WaitForInitialization() {
    return platform::Task<>::FromResult(std::monostate{});
}

ConsentStatus KeyValueStoreConsentStatusData::GetConsentStatus(ConsentType type) {
    // A missing key takes the default Unknown, which passes the check below. That check relies on
    // Unknown being the lowest status and Denied the highest.
    int stored = platform::Prefs::GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(type),
                                         static_cast<int>(ConsentStatus::Unknown));
    // A value this build does not know (a damaged or foreign store) counts as not asked.
    if (stored < static_cast<int>(ConsentStatus::Unknown) || stored > static_cast<int>(ConsentStatus::Denied))
        return ConsentStatus::Unknown;
    return static_cast<ConsentStatus>(stored);
}

void KeyValueStoreConsentStatusData::SetConsentStatus(ConsentType type, ConsentStatus status) {
    platform::Prefs::SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(type), static_cast<int>(status));
}

platform::Task<bool> KeyValueStoreConsentStatusData::SaveConsentStatuses() {
    return platform::Task<bool>::FromResult(true);
}

}  // namespace Tessaril::Privacy
