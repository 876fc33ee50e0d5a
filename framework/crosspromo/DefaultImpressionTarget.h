#pragma once
// Reports a display by GETting the ad's own impression address, up to three times without waiting; handles
// only ads that have such an address.
#include "framework/crosspromo/IImpressionTarget.h"

namespace Tessaril::CrossPromo {

class DefaultImpressionTarget : public IImpressionTarget {
public:
    static constexpr int kAttempts = 3;
    int requestTimeoutMs = 10000;  // per attempt, > 0

    int Priority() const override { return 0; }
    void Initialize() override {}
    void Deinitialize() override {}
    platform::Task<bool> ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;
};

}  // namespace Tessaril::CrossPromo
