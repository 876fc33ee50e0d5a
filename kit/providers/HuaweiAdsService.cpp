/*
 * Adds the Huawei parts to the shared mediation flow: which ad units to load and the consent to
 * pass on. Both are settled before the base class starts the SDK.
 */
#include "kit/providers/HuaweiAdsService.h"

#include "kit/QXSDK.h"
#include "kit/providers/AdsProviderFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Halvane::HyperCasual {

void HuaweiAdsService::Register() {
    AdsProviderFactory::Register(AndroidUtils::Storefront::HuaweiAppGallery, [](platform::GameObject& root) {
        auto& child = platform::GameObject::Create(ObjectName, &root.transform());
        return static_cast<IAdsProvider*>(&child.AddComponent<HuaweiAdsService>());
    });
}

void HuaweiAdsService::ReadAdUnitIds() {
    // Read first because the three ids below depend on it. Only the exact text "TRUE" turns test
    // mode on; a missing or differently written value uses the configured ids.
    testMode = QXSDK::GetLocalParameter("HUAWEI_ADS_TEST_MODE") == "TRUE";
    interstitialId = testMode ? TestInterstitialId : QXSDK::GetLocalParameter("HUAWEI_ADS_INTERSTITIAL_ID");
    videoId = testMode ? TestVideoId : QXSDK::GetLocalParameter("HUAWEI_ADS_VIDEO_ID");
    bannerId = testMode ? TestBannerId : QXSDK::GetLocalParameter("HUAWEI_ADS_BANNER_ID");
}

void HuaweiAdsService::PrepareSdk() {
    // Without the consent the SDK serves non-personalised ads only.
    sdk().SetHasUserConsent(consent);
}

}  // namespace Halvane::HyperCasual
