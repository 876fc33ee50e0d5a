/*
 * Fills the tables from which services create privacy classes by name. Each entry pairs a type
 * name with a factory, so an instance is constructed only when Create is called. No entry has an
 * availability test, so FirstAvailable returns the first one registered in a table, and
 * registration order matters there.
 */
#include "framework/privacy/PrivacyTypes.h"

#include "framework/core/TypeNames.h"
#include "framework/privacy/AdvertisingIdentifierConsentView.h"
#include "framework/privacy/AndroidAdvertisingIdentifierStatusData.h"
#include "framework/privacy/AndroidAdvertisingIdentifierStatusProvider.h"
#include "framework/privacy/DataServiceConsentStatusData.h"
#include "framework/privacy/KeyValueStoreConsentStatusData.h"
#include "framework/privacy/PrivacyPolicyView.h"
#include "platform/core/EngineContext.h"

namespace Tessaril::Privacy {

template <class Base, class Impl>
static void Add(TypeTable<Base>& table) {
    // The key comes from TypeNames, so a type name in the configuration must match that spelling
    // exactly to be found.
    table.Register(TypeNames::Of<Impl>(), [] { return std::shared_ptr<Base>(std::make_shared<Impl>()); });
}

PrivacyTypes::PrivacyTypes() {
    Add<IConsentView, PrivacyPolicyView>(views);
    Add<IConsentView, AdvertisingIdentifierConsentView>(views);
    Add<IConsentStatusData, KeyValueStoreConsentStatusData>(consentStatusData);
    // Registering this class does not throw; its constructor does, so Create raises the
    // explanatory error where an unknown name would give null.
    Add<IConsentStatusData, DataServiceConsentStatusData>(consentStatusData);
    // This program plays the Android device: its native bridges are the sandbox stand-ins.
    Add<IAdvertisingIdentifierStatusData, AndroidAdvertisingIdentifierStatusData>(advertisingIdentifierStatusData);
    Add<Advertisements::AdvertisingIdentifierStatusProvider,
        Advertisements::AndroidAdvertisingIdentifierStatusProvider>(advertisingIdentifierStatusProviders);
}

PrivacyTypes& PrivacyTypes::Current() { return platform::EngineContext::Current().Get<PrivacyTypes>(); }

}  // namespace Tessaril::Privacy
