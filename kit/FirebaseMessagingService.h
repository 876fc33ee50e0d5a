#pragma once
// The kit's push-messaging service in the service host, over the push-messaging SDK: asks for the device's token
// when it starts and announces it when it arrives (a failure is logged and leaves the token empty).
#include <memory>
#include <string>

#include "framework/core/CoreService.h"
#include "kit/IPushMessagingService.h"

namespace Halvane::HyperCasual {

class FirebaseMessagingService : public Tessaril::CoreService,
                                 public IPushMessagingService,
                                 public std::enable_shared_from_this<FirebaseMessagingService> {
public:
    void Initialize() override;
    void Deinitialize() override { SetIsInitialized(false); }

    const std::string& PushToken() const override { return token_; }
    platform::Event<std::string>& TokenReceived() override { return tokenReceived_; }

private:
    std::string token_;
    platform::Event<std::string> tokenReceived_;
};

}  // namespace Halvane::HyperCasual
