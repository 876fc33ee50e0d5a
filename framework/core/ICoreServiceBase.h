#pragma once
// The contract of every framework service: started and stopped by the service host (Core), one at a time.
// A service implementing only this contract starts synchronously: Initialize returns when it is started (it may
// report readiness later through IsInitialized).
namespace Tessaril {

class ICoreServiceBase {
public:
    virtual ~ICoreServiceBase() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

}  // namespace Tessaril
