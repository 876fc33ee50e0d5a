/*
 * Maps each storefront to a function that builds its ads provider, one map per engine context.
 * Create fills in the default on first use, so a creator registered earlier wins over it.
 */
#include "kit/providers/AdsProviderFactory.h"

#include <map>

#include "kit/providers/AppLovinProvider.h"
#include "kit/providers/HuaweiAdsService.h"
#include "platform/core/EngineContext.h"

namespace Halvane::HyperCasual {

namespace {

struct Creators {
    std::map<AndroidUtils::Storefront, AdsProviderFactory::Creator> byStorefront;
};

Creators& State() { return platform::EngineContext::Current().Get<Creators>(); }

}  // namespace

void AdsProviderFactory::Register(AndroidUtils::Storefront storefront, Creator creator) {
    State().byStorefront[storefront] = std::move(creator);
}

bool AdsProviderFactory::HasCreator(AndroidUtils::Storefront storefront) {
    auto& map = State().byStorefront;
    auto it = map.find(storefront);
    // An entry may hold an empty function, which means no provider on purpose; HasCreator reports
    // it as false.
    return it != map.end() && it->second;
}

IAdsProvider* AdsProviderFactory::Create(AndroidUtils::Storefront storefront, platform::GameObject& kitRoot) {
    auto& map = State().byStorefront;
    // Each storefront's own provider is there unless a creator (or its absence) was registered.
    if (!map.count(storefront)) {
        // Register writes into the map that the reference above names, so the find below sees the
        // new entry.
        if (storefront == AndroidUtils::Storefront::GooglePlayStore) AppLovinProvider::Register();
        if (storefront == AndroidUtils::Storefront::HuaweiAppGallery) HuaweiAdsService::Register();
    }
    auto it = map.find(storefront);
    if (it == map.end() || !it->second) return nullptr;
    return it->second(kitRoot);
}

}  // namespace Halvane::HyperCasual
