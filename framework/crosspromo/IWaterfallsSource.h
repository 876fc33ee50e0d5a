#pragma once
// Where waterfalls come from: started with a lookup of the unit controllers it feeds.
#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAdUnitController.h"
#include "framework/crosspromo/SignResponse.h"
#include "platform/core/Task.h"

namespace Tessaril::CrossPromo {

class IWaterfallsSource {
public:
    using GetAdController = std::function<IAdUnitController*(AdUnit)>;
    virtual ~IWaterfallsSource() = default;
    virtual void Initialize(GetAdController getAdController) = 0;
    virtual void Deinitialize() = 0;
    virtual platform::Task<SignResponse> GetSkAdNetworkSignatureAsync(std::string_view promotedAppId, AdUnit adUnit,
                                                                      int16_t fidelityType) = 0;
};

}  // namespace Tessaril::CrossPromo
