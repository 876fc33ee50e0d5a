/*
 * Routes each status call to one of two sources, both created by name through PrivacyTypes in the
 * constructor. The advertising identifier has its own source, whose changes are re-raised with the
 * type added; the other types share the configured store. Failure to create either is logged and
 * leaves its pointer null, which the methods check. Callers wait on WaitForInitialization before
 * relying on the statuses.
 */
#include "framework/privacy/ConsentStatusController.h"

#include <exception>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/privacy/PrivacyTypes.h"

namespace Tessaril::Privacy {

namespace {

// Completes when every task has.
platform::Task<> WhenAll(const std::vector<platform::Task<>>& tasks) {
    // With no tasks there is no continuation to count down, so the result must be complete
    // already.
    if (tasks.empty()) return platform::Task<>::FromResult(std::monostate{});
    platform::TaskCompletionSource<> all;
    // Shared because the continuations can outlive this call. Two tasks count 2, 1, 0, and the one
    // reaching 0 completes the result.
    auto remaining = std::make_shared<std::size_t>(tasks.size());
    for (const auto& task : tasks)
        task.Then([all, remaining](const std::monostate&) mutable {
            if (--*remaining == 0) all.SetResult();
        });
    return all.task();
}

}  // namespace

ConsentStatusController::ConsentStatusController(std::string_view consentStatusDataTypeName) {
    PrivacyTypes& types = PrivacyTypes::Current();
    // A throwing factory is logged, not passed on, so the service still starts without a store.
    try {
        consentStatusData_ = types.consentStatusData.Create(consentStatusDataTypeName);
    } catch (const std::exception& error) {
        Log::Error(error.what());
    }
    if (!consentStatusData_)
        Log::ErrorFormat("{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                         "ConsentStatusController", consentStatusDataTypeName, "ConsentConfigNode");

    // An empty name means that no implementation is available here, so creation is not tried.
    std::string platformType = types.advertisingIdentifierStatusData.FirstAvailable();
    if (!platformType.empty()) {
        try {
            advertisingIdentifierStatusData_ = types.advertisingIdentifierStatusData.Create(platformType);
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
    }
    if (!advertisingIdentifierStatusData_) {
        Log::WarningFormat(
            "{0} could not find implementation of '{1}' for current platform. Status of AdvertisingIdentifier "
            "consent will stay Unknown.",
            "ConsentStatusController", "IAdvertisingIdentifierStatusData");
        return;
    }
    advertisingIdentifierChanged_ = advertisingIdentifierStatusData_->ConsentStatusChanged().Add(
        [this](ConsentStatus status) { ConsentStatusChanged(ConsentType::AdvertisingIdentifier, status); });
}

// Waits only for the sources that exist; with neither, it completes at once.
platform::Task<> ConsentStatusController::WaitForInitialization() {
    std::vector<platform::Task<>> waits;
    if (advertisingIdentifierStatusData_) waits.push_back(advertisingIdentifierStatusData_->WaitForInitialization());
    if (consentStatusData_) waits.push_back(consentStatusData_->WaitForInitialization());
    return WhenAll(waits);
}

// Expects a single type: a mask that merely includes AdvertisingIdentifier does not match and goes
// to the store.
ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType type) {
    if (type == ConsentType::AdvertisingIdentifier)
        return advertisingIdentifierStatusData_ ? advertisingIdentifierStatusData_->GetConsentStatus()
                                                : ConsentStatus::Unknown;
    return consentStatusData_ ? consentStatusData_->GetConsentStatus(type) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType type, ConsentStatus status) {
    if (type == ConsentType::AdvertisingIdentifier) {
        if (advertisingIdentifierStatusData_) advertisingIdentifierStatusData_->SetConsentStatus(status);
        return;
    }
    if (consentStatusData_) consentStatusData_->SetConsentStatus(type, status);
}

// Covers the store only; the advertising identifier's source is not asked to save.
platform::Task<bool> ConsentStatusController::SaveConsentStatuses() {
    return consentStatusData_ ? consentStatusData_->SaveConsentStatuses() : platform::Task<bool>::FromResult(false);
}

}  // namespace Tessaril::Privacy
