#pragma once
// Rejects promoted apps that are already installed on the device (the package manager has a launch intent for
// them); when asking fails, the ad is let through.
#include "framework/crosspromo/IAdFilter.h"

namespace Tessaril::CrossPromo {

class LocalAdFilter : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const AdFilterArgs& args) override;
};

}  // namespace Tessaril::CrossPromo
