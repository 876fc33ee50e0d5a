#pragma once
// A framework service that starts and stops asynchronously: it reports the end of each through a callback on the
// main thread, and raises events around both.
#include <functional>

#include "framework/core/ICoreServiceBase.h"
#include "platform/core/Event.h"

namespace Tessaril {

class IAsyncCoreService : public virtual ICoreServiceBase {
public:
    virtual platform::Event<>& WillInitialize() = 0;
    virtual platform::Event<>& InitializationSucceeded() = 0;
    virtual platform::Event<>& InitializationFailed() = 0;
    virtual platform::Event<>& WillDeinitialize() = 0;
    virtual platform::Event<>& Deinitialized() = 0;

    // `callback` (may be empty) receives whether the service started.
    virtual void Initialize(std::function<void(bool)> callback) = 0;
    virtual void Deinitialize(std::function<void()> callback) = 0;

    using ICoreServiceBase::Deinitialize;
    using ICoreServiceBase::Initialize;
};

}  // namespace Tessaril
