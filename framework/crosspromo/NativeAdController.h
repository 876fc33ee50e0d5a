#pragma once
// What the banner, interstitial and rewarded controllers share: they keep their live ads by identifier, are the
// receivers of their unit's web-view events while the service runs (with a receiver object when the unit has
// one), and route each event to its ad: "shown" records the display or its failure, "click" runs the click,
// "hidden" ends a full-screen ad (and it is forgotten). Units add their own events by overriding OnAdEvent.
//   Ad::kKindName   "banner", "interstitial", "rewarded" (in log texts)
//   Ad::kReceiver   the receiver object's name, or null (rewarded ads answer through a listener)
#include <map>
#include <memory>
#include <string>

#include "framework/core/Log.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/CrossPromoNativeReceiver.h"
#include "framework/crosspromo/NativeAdReceivers.h"
#include "platform/core/GameObject.h"

namespace Tessaril::CrossPromo {

template <class Ad>
class NativeAdController : public AdUnitControllerBase {
public:
    NativeAdController() : AdUnitControllerBase(Ad::Unit) {}
    ~NativeAdController() override { NativeAdController::Deinitialize(); }

    std::map<std::string, std::weak_ptr<Ad>> activeAds;  // live ads by identifier

    void Initialize() override {
        AdUnitControllerBase::Initialize();
        NativeAdReceivers::Set(Ad::Unit, [this](const std::string& id, const std::string& event,
                                                const std::string& data) { OnAdEvent(id, event, data); });
        if constexpr (Ad::kReceiver != nullptr)
            if (!receiver_.get()) receiver_ = &CrossPromoNativeReceiver::Create(Ad::kReceiver, Ad::Unit);
        registered_ = true;
    }
    void Deinitialize() override {
        if (registered_) {
            if (platform::EngineContext::TryCurrent()) NativeAdReceivers::Clear(Ad::Unit);
            if (platform::GameObject* object = receiver_.get()) platform::Destroy(object);
            receiver_ = {};
            registered_ = false;
        }
        activeAds.clear();
        AdUnitControllerBase::Deinitialize();
    }
    // Forgets an ad (the native side reported it gone).
    void Forget(const std::string& identifier) { activeAds.erase(identifier); }
    std::shared_ptr<Ad> FindAd(const std::string& identifier) const {
        auto it = activeAds.find(identifier);
        return it == activeAds.end() ? nullptr : it->second.lock();
    }

    // One event of the web-view plug-in for the ad `id`.
    virtual void OnAdEvent(const std::string& id, const std::string& event, const std::string& data) {
        if (event != "shown" && event != "click" && event != "hidden") {
            Unrecognized(id, event, data);
            return;
        }
        std::shared_ptr<Ad> ad = FindAd(id);
        if (!ad) {
            const char* form = event == "click" ? "clicked" : event == "hidden" ? "hidden" : "executed";
            Log::Warning(std::string("Received a '") + form + "' event for " + Ad::kKindName +
                         " which is no longer available.");
            return;
        }
        if (event == "shown") {
            ad->OnShown(data == "true");
        } else if (event == "click") {
            ad->Click();
        } else if constexpr (requires { ad->OnNativeHidden(data); }) {
            Forget(id);
            ad->OnNativeHidden(data);
        }
    }

protected:
    void Unrecognized(const std::string& id, const std::string& event, const std::string& data) const {
        Log::Error("[CP] Unrecognized ad event " + event + " for " + Ad::kKindName + " with id " + id +
                   " and data: " + data);
    }
    std::shared_ptr<CrossPromoAd> CreateAd(const AdData& data, const std::string& placement) override {
        auto ad = std::make_shared<Ad>(NewAdIdentifier());
        Prepare(*ad, data, placement);
        return ad;
    }
    void Retain(const std::shared_ptr<CrossPromoAd>& ad) override {
        if (auto typed = std::dynamic_pointer_cast<Ad>(ad)) activeAds[typed->identifier] = typed;
    }

private:
    platform::Ref<platform::GameObject> receiver_;
    bool registered_ = false;
};

}  // namespace Tessaril::CrossPromo
