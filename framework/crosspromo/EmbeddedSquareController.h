#pragma once
// The embedded-square unit's queues: entries have no host page, only the video must be local; squares are not
// kept, but each can ask for the next ready creative of its placement.
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/EmbeddedSquare.h"

namespace Tessaril::CrossPromo {

class EmbeddedSquareController : public AdUnitControllerBase {
public:
    EmbeddedSquareController() : AdUnitControllerBase(AdUnit::EmbeddedSquare) {}
    ~EmbeddedSquareController() override { *alive_ = false; }

protected:
    bool RequiresHostAsset() const override { return false; }
    std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) override;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read weakly by squares asking for the next one
};

}  // namespace Tessaril::CrossPromo
