#pragma once
// The classes the consent and advertisements services create by name: consent views, consent-status stores, the
// platform's advertising-identifier status sources and status providers. Each engine context has its own tables,
// filled with this program's classes on first use, so a test may add or remove classes without touching others.
#include "framework/privacy/IAdvertisingIdentifierStatusData.h"
#include "framework/privacy/IConsentStatusData.h"
#include "framework/privacy/IConsentView.h"
#include "framework/privacy/TypeTable.h"

namespace Tessaril::Advertisements {
class AdvertisingIdentifierStatusProvider;
}

namespace Tessaril::Privacy {

class PrivacyTypes {
public:
    PrivacyTypes();  // with this program's classes

    static PrivacyTypes& Current();

    TypeTable<IConsentView> views;
    TypeTable<IConsentStatusData> consentStatusData;
    TypeTable<IAdvertisingIdentifierStatusData> advertisingIdentifierStatusData;
    TypeTable<Advertisements::AdvertisingIdentifierStatusProvider> advertisingIdentifierStatusProviders;
};

}  // namespace Tessaril::Privacy
