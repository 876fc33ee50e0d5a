#pragma once
// What the interstitial and rewarded mechanisms share: the cross-promotion interval (read from the kit's parameters
// at start and again after every successful remote-config fetch; below 0: no cross-promotion ads of this kind),
// the cross-promotion ad held for the next turn, the count of mediation ads since the last cross-promotion one,
// the placement of the last request, and the ads provider (only the first one set counts).
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnit.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Halvane::HyperCasual {

class IAdsProvider;

template <class Ad>
class CrossPromoMechanism : public platform::Behaviour {
public:
    int normalAdsCounter = 0;  // mediation ads since the last cross-promotion one
    std::string lastPlacement;

    void Initialize() {
        GetConfiguration();
        remoteFetched_ =
            FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add([this] { GetConfiguration(); });
    }
    IAdsProvider* AdsProvider() const { return adsProvider_; }
    void SetAdsProvider(IAdsProvider* provider) {
        if (adsProvider_ || !provider) return;
        adsProvider_ = provider;
        SubscribeToProvider(*provider);
    }

protected:
    CrossPromoMechanism(const char* intervalKey, Tessaril::CrossPromo::AdUnit unit)
        : intervalKey_(intervalKey), unit_(unit) {}

    // Asks the cross-promotion service for an ad of this kind unless cross-promotion is off; a new one is held and
    // its events subscribed.
    void LoadCpAd() {
        if (cpInterval_ < 0) return;
        cpAd_ = std::dynamic_pointer_cast<Ad>(CrossPromoAds::GetAd(unit_));
        if (cpAd_) SubscribeToCpAd(*cpAd_);
    }
    void DropCpAd() {
        cp_.Clear();
        if (std::shared_ptr<Ad> ad = std::move(cpAd_)) ad->Destroy();
        cpAd_ = nullptr;
    }

    virtual void SubscribeToProvider(IAdsProvider& provider) = 0;
    virtual void SubscribeToCpAd(Ad& ad) = 0;

    int cpInterval_ = -1;
    std::shared_ptr<Ad> cpAd_;
    IAdsProvider* adsProvider_ = nullptr;  // lives on a sibling under the kit's root
    platform::SubscriptionSet provider_;
    platform::SubscriptionSet cp_;  // the held cross-promotion ad's events

private:
    void GetConfiguration() {
        if (std::optional<int> interval = CrossPromoAds::ReadInterval(intervalKey_)) {
            cpInterval_ = *interval;
            if (cpInterval_ > 0 && !cpAd_) LoadCpAd();
        }
    }

    const char* intervalKey_;
    Tessaril::CrossPromo::AdUnit unit_;
    platform::Subscription remoteFetched_;
};

}  // namespace Halvane::HyperCasual
