/*
 * Requests the push token at start, then stores and announces it.
 */
#include "kit/FirebaseMessagingService.h"

#include "framework/core/Log.h"
#include "platform/sdk/SandboxMessaging.h"

namespace Halvane::HyperCasual {

void FirebaseMessagingService::Initialize() {
    SetIsInitialized(true);
    if (!token_.empty()) return;  // started again after a stop: the device's token is still the same
    // The callback holds only a weak reference, so a pending request does not keep the service
    // alive. The service must be owned by a shared_ptr, otherwise the lock fails and the token is
    // dropped.
    std::weak_ptr<FirebaseMessagingService> weak = weak_from_this();
    platform::SandboxMessaging::GetToken([weak](const std::string& token) {
        auto self = weak.lock();
        if (!self) return;
        if (token.empty()) {
            Tessaril::Log::Warning("FirebaseMessagingService: no push token; uninstalls are not measured");
            return;
        }
        self->token_ = token;
        self->tokenReceived_.Invoke(token);
    });
}

}  // namespace Halvane::HyperCasual
