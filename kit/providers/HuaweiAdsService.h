#pragma once
// The ads provider of the Huawei build (AppGallery), over the Huawei ads SDK through the kit's native Huawei ads
// class: the shared provider behaviour with the ad-unit ids of the local keys "HUAWEI_ADS_INTERSTITIAL_ID",
// "HUAWEI_ADS_VIDEO_ID" and "HUAWEI_ADS_BANNER_ID", personalised ads only with the player's consent, and, when
// "HUAWEI_ADS_TEST_MODE" is "TRUE", the SDK's test ad units in place of the configured ones (test ads are never
// paid). The Huawei SDK needs no key and reports no impression revenue, so nothing goes to the revenue events.
#include "kit/providers/MediationProvider.h"

namespace Halvane::HyperCasual {

class HuaweiAdsService : public MediationProvider {
public:
    static constexpr const char* ObjectName = "HuaweiAdsService";
    static constexpr const char* TestInterstitialId = "huawei-test-interstitial";
    static constexpr const char* TestVideoId = "huawei-test-rewarded";
    static constexpr const char* TestBannerId = "huawei-test-banner";

    bool testMode = false;

    // Registers this provider as the Huawei AppGallery storefront's.
    static void Register();

protected:
    Sdk& sdk() const override { return Sdk::Huawei(); }
    void ReadAdUnitIds() override;
    void PrepareSdk() override;
    void OnAdRevenuePaid(const Sdk::AdInfo&) override {}
};

}  // namespace Halvane::HyperCasual
