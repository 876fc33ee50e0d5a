#pragma once
// One link of the impression chain: reports a display and says whether it handled it.
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "platform/core/Task.h"

namespace Tessaril::CrossPromo {

class IImpressionTarget {
public:
    virtual ~IImpressionTarget() = default;
    virtual int Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual platform::Task<bool> ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) = 0;
};

}  // namespace Tessaril::CrossPromo
