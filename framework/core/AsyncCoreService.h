#pragma once
// Base of asynchronous framework services. Initialize(callback) keeps the callback, raises WillInitialize and
// runs InitializeService(); the service calls OnInitializationFinished(result) when it is done (at once or
// later, on the main thread). Deinitialization works the same way with DeinitializeService() and
// OnDeinitialized(). A second report of the same start or stop is ignored.
#include <functional>

#include "framework/core/IAsyncCoreService.h"

namespace Tessaril {

class AsyncCoreService : public IAsyncCoreService {
public:
    bool IsInitialized() const override { return isInitialized_; }

    platform::Event<>& WillInitialize() override { return willInitialize_; }
    platform::Event<>& InitializationSucceeded() override { return initializationSucceeded_; }
    platform::Event<>& InitializationFailed() override { return initializationFailed_; }
    platform::Event<>& WillDeinitialize() override { return willDeinitialize_; }
    platform::Event<>& Deinitialized() override { return deinitialized_; }

    void Initialize() override { Initialize(std::function<void(bool)>()); }
    void Initialize(std::function<void(bool)> callback) override;
    void Deinitialize() override { Deinitialize(std::function<void()>()); }
    void Deinitialize(std::function<void()> callback) override;

protected:
    // The service's own start and stop; each must end with OnInitializationFinished / OnDeinitialized.
    virtual void InitializeService() = 0;
    virtual void DeinitializeService() = 0;

    void OnInitializationFinished(bool result);
    void OnDeinitialized();

private:
    bool isInitialized_ = false;
    bool initializing_ = false;
    bool deinitializing_ = false;
    std::function<void(bool)> initializeCallback_;
    std::function<void()> deinitializeCallback_;
    platform::Event<> willInitialize_, initializationSucceeded_, initializationFailed_, willDeinitialize_,
        deinitialized_;
};

}  // namespace Tessaril
