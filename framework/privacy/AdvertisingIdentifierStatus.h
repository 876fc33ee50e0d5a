/*
 * Holds one advertising-identifier answer, fixed at construction and read through getters without
 * setters, so several holders can share one instance.
 */
#pragma once
// The advertising-identifier status as a value.
#include <string>

#include "framework/privacy/IAdvertisingIdentifierStatus.h"

namespace Tessaril::Advertisements {

class AdvertisingIdentifierStatus : public IAdvertisingIdentifierStatus {
public:
    // The three values are stored as given: support is not worked out from an empty identifier or
    // an error message.
    AdvertisingIdentifierStatus(bool isSupported, std::string advertisingIdentifier, std::string errorMessage)
        : isSupported_(isSupported),
          advertisingIdentifier_(std::move(advertisingIdentifier)),
          errorMessage_(std::move(errorMessage)) {}

    bool IsSupported() const override { return isSupported_; }
    // Refers into this object; copy the string to keep it longer than the status.
    const std::string& AdvertisingIdentifier() const override { return advertisingIdentifier_; }
    const std::string& ErrorMessage() const override { return errorMessage_; }

private:
    bool isSupported_;
    std::string advertisingIdentifier_;
    std::string errorMessage_;
};

}  // namespace Tessaril::Advertisements
