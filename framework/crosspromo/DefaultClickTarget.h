#pragma once
// The last link of the click chain: opens the ad's click address (http and https only).
#include "framework/crosspromo/IClickTarget.h"

namespace Tessaril::CrossPromo {

class DefaultClickTarget : public IClickTarget {
public:
    int Priority() const override { return -1000; }
    void Initialize() override {}
    void Deinitialize() override {}
    platform::Task<bool> ExecuteClick(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;
};

}  // namespace Tessaril::CrossPromo
