#pragma once
// The privacy services the Nopa client consults. Any may be absent; by default they are taken from the service
// host when the client starts, a test gives its own.
#include <optional>

namespace Tessaril::Privacy {
class IConsentService;
}
namespace Tessaril::Advertisements {
class IAdvertisementsService;
}
namespace Tessaril::ApplicationMetadata {
class IApplicationMetadataService;
}

namespace Tessaril::CrossPromo::Nopa {

struct NopaDependencies {
    Privacy::IConsentService* consent = nullptr;
    Advertisements::IAdvertisementsService* adverts = nullptr;
    ApplicationMetadata::IApplicationMetadataService* metadata = nullptr;

    // The host's services (null where not installed).
    static NopaDependencies FromCore();
};

}  // namespace Tessaril::CrossPromo::Nopa
