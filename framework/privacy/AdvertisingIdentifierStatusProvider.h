#pragma once
// Reads the device's advertising-identifier status. Callers that ask while a lookup is running share its answer,
// so concurrent requests make one platform request. Platform forms override RequestAdvertisingIdentifierStatus
// and report through OnStatusReceived.
#include <memory>

#include "framework/privacy/IAdvertisingIdentifierStatus.h"
#include "platform/core/Task.h"

namespace Tessaril::Advertisements {

using AdvertisingIdentifierStatusPtr = std::shared_ptr<const IAdvertisingIdentifierStatus>;

class AdvertisingIdentifierStatusProvider {
public:
    virtual ~AdvertisingIdentifierStatusProvider() = default;

    platform::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync();
    bool isGettingAdvertisingIdentifierStatus() const { return isGettingAdvertisingIdentifierStatus_; }

protected:
    // Starts the platform lookup; its answer must reach OnStatusReceived on the main thread.
    virtual void RequestAdvertisingIdentifierStatus() = 0;
    void OnStatusReceived(AdvertisingIdentifierStatusPtr status);

private:
    bool isGettingAdvertisingIdentifierStatus_ = false;
    platform::TaskCompletionSource<AdvertisingIdentifierStatusPtr> taskCompletionSource_;  // while in flight
};

}  // namespace Tessaril::Advertisements
