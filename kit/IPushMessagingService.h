#pragma once
// The push-messaging service the kit reaches through the service host: the device's push token, which attribution
// uses to measure uninstalls.
#include <string>

#include "platform/core/Event.h"

namespace Halvane::HyperCasual {

class IPushMessagingService {
public:
    virtual ~IPushMessagingService() = default;
    // "" until the token has arrived.
    virtual const std::string& PushToken() const = 0;
    // Raised once, on the main thread, when the token arrives.
    virtual platform::Event<std::string>& TokenReceived() = 0;
};

}  // namespace Halvane::HyperCasual
