/*
 * Adds the Google Play parts to the shared mediation flow: the ad-unit ids, the SDK set-up and the
 * revenue handling. The base class's Initialize calls ReadAdUnitIds and PrepareSdk before it
 * starts the SDK, and paid impressions reach OnAdRevenuePaid only after that. They feed the
 * tracker created in PrepareSdk and go out as analytics events.
 */
#include "kit/providers/AppLovinProvider.h"

#include <nlohmann/json.hpp>

#include "kit/QXSDK.h"
#include "kit/providers/AdImpressionTracker.h"
#include "kit/providers/AdsProviderFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/SandboxAttribution.h"
#include "platform/sdk/SandboxFacebook.h"

namespace Halvane::HyperCasual {

void AppLovinProvider::Register() {
    AdsProviderFactory::Register(AndroidUtils::Storefront::GooglePlayStore, [](platform::GameObject& root) {
        auto& child = platform::GameObject::Create(ObjectName, &root.transform());
        return static_cast<IAdsProvider*>(&child.AddComponent<AppLovinProvider>());
    });
}

void AppLovinProvider::ReadAdUnitIds() {
    videoId = QXSDK::GetLocalParameter("applovin_video_id");
    interstitialId = QXSDK::GetLocalParameter("applovin_interstitial_id");
    bannerId = QXSDK::GetLocalParameter("applovin_banner_id");
}

void AppLovinProvider::PrepareSdk() {
    auto& trackerObject = platform::GameObject::Create(AdImpressionTracker::ObjectName, &transform());
    AdImpressionTracker& tracker = trackerObject.AddComponent<AdImpressionTracker>();
    // The stored total must be in place before an impression is added to it.
    tracker.Load();
    impressionTracker = &tracker;

    Sdk& mediation = sdk();
    // An empty list tells the Facebook SDK to apply no limited data use, so it is sent only with
    // consent.
    if (consent) platform::SandboxFacebook::SetDataProcessingOptions({});
    mediation.SetHasUserConsent(consent);
    mediation.SetDoNotSell(!consent);
    // The attribution SDK's id for this installation ties ad revenue to the install.
    mediation.SetUserId(platform::SandboxAttribution::getInstance().getAppsFlyerId());
    mediation.SetSdkKey(QXSDK::GetLocalParameter("AppLovin_id"));
}

void AppLovinProvider::OnAdRevenuePaid(const Sdk::AdInfo& info) {
    // Only the exact text "TRUE" keeps revenue out of the lifetime total. The reference is checked
    // too, as the tracker lives on an object of its own.
    if (QXSDK::GetParameter(DisableImpressionDataKey) != "TRUE" && impressionTracker.get())
        impressionTracker->Increase(info.revenue);
    QXSDK::SendEvent("ad_impression", {{"ad_platform", "appLovinMAX"},
                                       {"ad_source", info.networkName},
                                       {"ad_format", info.placement},
                                       {"ad_unit_name", info.adUnitId},
                                       {"currency", "USD"},
                                       {"value", info.revenue}});
}

}  // namespace Halvane::HyperCasual
