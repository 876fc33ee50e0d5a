#include "framework/privacy/DataServiceConsentStatusData.h"

#include <stdexcept>

namespace Tessaril::Privacy {

// The Data module is not installed in this program, so no instance ever exists; the members below only complete
// the interface.
DataServiceConsentStatusData::DataServiceConsentStatusData() { throw std::runtime_error(MissingDataModuleError); }

platform::Task<> DataServiceConsentStatusData::WaitForInitialization() {
    return platform::Task<>::FromResult(std::monostate{});
}
ConsentStatus DataServiceConsentStatusData::GetConsentStatus(ConsentType) { return ConsentStatus::Unknown; }
void DataServiceConsentStatusData::SetConsentStatus(ConsentType, ConsentStatus) {}
platform::Task<bool> DataServiceConsentStatusData::SaveConsentStatuses() {
    return platform::Task<bool>::FromResult(false);
}

}  // namespace Tessaril::Privacy
