#include "kit/CrossPromoAds.h"

#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "kit/QXSDK.h"
#include "kit/RemoteData.h"
#include "platform/core/EngineContext.h"

namespace Halvane::HyperCasual {

namespace {

struct CrossPromoSource {
    CrossPromoAds::Source source;
};

}  // namespace

void CrossPromoAds::SetSource(Source source) {
    platform::EngineContext::Current().Get<CrossPromoSource>().source = std::move(source);
}

std::shared_ptr<Tessaril::CrossPromo::IAd> CrossPromoAds::GetAd(Tessaril::CrossPromo::AdUnit unit) {
    if (auto* scripted = platform::EngineContext::Current().Find<CrossPromoSource>(); scripted && scripted->source)
        return scripted->source(unit);
    auto* service = Tessaril::Core::GetService<Tessaril::CrossPromo::CrossPromoService>();
    if (!service || !service->IsInitialized()) return nullptr;
    return service->GetAd(unit);
}

std::optional<int> CrossPromoAds::ReadInterval(std::string_view key) {
    const std::string text = QXSDK::GetParameter(key);
    if (text.empty()) return std::nullopt;
    return RemoteData::ParseInt(text).value_or(-1);
}

}  // namespace Halvane::HyperCasual
