/*
 * Collects the consent, advertisements and metadata services from the service host into one record
 * of plain pointers, which the Nopa impression target and waterfall source use when they were
 * given no record of their own.
 */
#include "framework/crosspromo/NopaDependencies.h"

#include "framework/core/Core.h"
#include "framework/privacy/IAdvertisementsService.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"

namespace Tessaril::CrossPromo::Nopa {

NopaDependencies NopaDependencies::FromCore() {
    NopaDependencies d;
    d.consent = Core::GetService<Privacy::IConsentService>();
    d.adverts = Core::GetService<Advertisements::IAdvertisementsService>();
    d.metadata = Core::GetService<ApplicationMetadata::IApplicationMetadataService>();
    return d;
}

}  // namespace Tessaril::CrossPromo::Nopa
