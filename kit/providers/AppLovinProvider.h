#pragma once
// The ads provider of the Google Play build, over the AppLovin MAX mediation SDK: the shared provider behaviour with
// the mediation's ad-unit ids and SDK key, the consent passed on as has-user-consent and do-not-sell, the
// attribution id as the SDK's user id, and every paid impression turned into analytics revenue data.
#include "kit/providers/MediationProvider.h"
#include "platform/core/Ref.h"

namespace Halvane::HyperCasual {

class AdImpressionTracker;

class AppLovinProvider : public MediationProvider {
public:
    static constexpr const char* ObjectName = "AppLovinProvider";
    static constexpr const char* AdMediationName = "AppLovinMAX";
    static constexpr const char* DisableImpressionDataKey = "QXSDK_DISABLE_SENDING_IMPRESSION_DATA_IS";

    platform::Ref<AdImpressionTracker> impressionTracker;

    // Registers this provider as the Google Play storefront's.
    static void Register();

protected:
    Sdk& sdk() const override { return Sdk::Instance(); }
    void ReadAdUnitIds() override;
    void PrepareSdk() override;
    void OnAdRevenuePaid(const Sdk::AdInfo& info) override;
};

}  // namespace Halvane::HyperCasual
