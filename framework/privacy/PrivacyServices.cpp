#include "framework/privacy/PrivacyServices.h"

#include "framework/privacy/AdvertisementsService.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "framework/privacy/ConsentService.h"

namespace Tessaril::Privacy {

void PrivacyServices::Register(ServiceRegistry& registry) {
    registry
        .Register<ApplicationMetadata::ApplicationMetadataService, ApplicationMetadata::IApplicationMetadataService>();
    registry.Register<Advertisements::AdvertisementsService, Advertisements::IAdvertisementsService>();
    // The privacy-policy view, shown as soon as the service has started, reads the links and texts of these two.
    registry.Register<ConsentService, IConsentService>(
        {.initializeAfterServices = {"Tessaril.ApplicationMetadata.IApplicationMetadataService",
                                     "Tessaril.Localization.ILocalizationService"}});
}

namespace {
const bool registeredInDefaultTable = [] {
    PrivacyServices::Register(ServiceRegistry::Default());
    return true;
}();
}  // namespace

}  // namespace Tessaril::Privacy
