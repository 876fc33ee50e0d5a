#pragma once
// Where the kit's start-up gets its ads provider when ads initialise: the mediation provider of the Google Play
// build on a child object named after it ("AppLovinProvider"), or the Huawei one ("HuaweiAdsService") on a Huawei
// build. Each storefront's provider is its default; a storefront whose creator was registered as null has no
// provider and the start-up goes on without it (logged). Tests register their own creator per storefront here.
#include <functional>

#include "kit/AndroidUtils.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace Halvane::HyperCasual {

class IAdsProvider;

class AdsProviderFactory {
public:
    static constexpr const char* MediationProviderTypeName = "AppLovinProvider";

    // Creates the provider under the kit's root object and returns it (owned by the scene), or null.
    using Creator = std::function<IAdsProvider*(platform::GameObject& kitRoot)>;

    static void Register(AndroidUtils::Storefront storefront, Creator creator);
    static bool HasCreator(AndroidUtils::Storefront storefront);
    static IAdsProvider* Create(AndroidUtils::Storefront storefront, platform::GameObject& kitRoot);
};

}  // namespace Halvane::HyperCasual
