#pragma once
// Base of synchronous framework services: Initialize and Deinitialize do their work before returning; the service
// sets IsInitialized itself.
#include "framework/core/ICoreServiceBase.h"

namespace Tessaril {

class CoreService : public virtual ICoreServiceBase {
public:
    bool IsInitialized() const override { return isInitialized_; }

protected:
    void SetIsInitialized(bool initialized) { isInitialized_ = initialized; }

private:
    bool isInitialized_ = false;
};

}  // namespace Tessaril
