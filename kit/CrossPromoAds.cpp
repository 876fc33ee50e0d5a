/*
 * Looks up cross-promotion ads through the service host and turns a kit parameter into an
 * interval.
 */
#include "kit/CrossPromoAds.h"

#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "kit/QXSDK.h"
#include "kit/RemoteData.h"

namespace Halvane::HyperCasual {

std::shared_ptr<Tessaril::CrossPromo::IAd> CrossPromoAds::GetAd(Tessaril::CrossPromo::AdUnit unit) {
    auto* service = Tessaril::Core::GetService<Tessaril::CrossPromo::CrossPromoService>();
    if (!service || !service->IsInitialized()) return nullptr;
    return service->GetAd(unit);
}

std::optional<int> CrossPromoAds::ReadInterval(std::string_view key) {
    const std::string text = QXSDK::GetParameter(key);
    if (text.empty()) return std::nullopt;
    // CrossPromoMechanism tells the two apart: nullopt leaves its interval alone, while -1 makes
    // its LoadCpAd return at once.
    return RemoteData::ParseInt(text).value_or(-1);
}

}  // namespace Halvane::HyperCasual
