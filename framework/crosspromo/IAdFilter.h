#pragma once
// Decides whether a promoted app may be shown at all.
#include "framework/crosspromo/AdFilterArgs.h"

namespace Tessaril::CrossPromo {

class IAdFilter {
public:
    virtual ~IAdFilter() = default;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

}  // namespace Tessaril::CrossPromo
