/*
 * Picks the first available advertising-identifier provider from the privacy types at construction
 * and forwards status requests to it. Failure to create one is logged and leaves the provider
 * null, so the service still exists and answers requests with a null status.
 */
#include "framework/privacy/AdvertisementsService.h"

#include <exception>
#include <string>

#include "framework/core/Log.h"
#include "framework/privacy/PrivacyTypes.h"

namespace Tessaril::Advertisements {

AdvertisementsService::AdvertisementsService() {
    auto& providers = Privacy::PrivacyTypes::Current().advertisingIdentifierStatusProviders;
    std::string type = providers.FirstAvailable();
    if (type.empty()) {
        Log::Error("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found.");
        return;
    }
    try {
        // An exception is logged here and leaves the pointer null, so the check below also logs
        // the type's name.
        advertisingIdentifierStatusProvider_ = providers.Create(type);
    } catch (const std::exception& error) {
        Log::Error(error.what());
    }
    if (!advertisingIdentifierStatusProvider_)
        Log::ErrorFormat("Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type {0}.",
                         type);
}

AdvertisementsService::~AdvertisementsService() = default;

// Flips the flag alone; the provider dates from the constructor, so requests don't depend on this
// call.
void AdvertisementsService::Initialize() { SetIsInitialized(true); }
void AdvertisementsService::Deinitialize() { SetIsInitialized(false); }

platform::Task<AdvertisingIdentifierStatusPtr> AdvertisementsService::GetAdvertisingIdentifierStatusAsync() {
    if (!advertisingIdentifierStatusProvider_) {
        Log::Error(
            "Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider does not "
            "exist.");
        // The task is already complete, so a caller that awaits it goes on, but must check for
        // null.
        return platform::Task<AdvertisingIdentifierStatusPtr>::FromResult(nullptr);
    }
    return advertisingIdentifierStatusProvider_->GetAdvertisingIdentifierStatusAsync();
}

}  // namespace Tessaril::Advertisements
