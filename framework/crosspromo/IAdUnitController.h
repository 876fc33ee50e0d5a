#pragma once
// One ad unit's queues: receives waterfalls, downloads creatives ahead and hands out ready ads per placement.
#include <memory>
#include <string_view>
#include <vector>

#include "framework/crosspromo/IAd.h"
#include "framework/crosspromo/WaterfallEntry.h"

namespace Tessaril::CrossPromo {

class IAdUnitController {
public:
    virtual ~IAdUnitController() = default;
    virtual bool IsAvailable() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual std::shared_ptr<IAd> GetAdForPlacement(std::string_view placement) = 0;
    virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
    virtual bool IsAdAvailableForPlacement(std::string_view placement) = 0;
    virtual void AdvanceQueue(std::string_view placement) = 0;
};

}  // namespace Tessaril::CrossPromo
