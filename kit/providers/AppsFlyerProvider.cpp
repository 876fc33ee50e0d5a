/*
 * Starts the attribution SDK and turns its answer into analytics properties. Callbacks arrive
 * through Receiver, and success, failure and timeout all end in MarkReceived, so parties waiting
 * for conversion data go on in each case. The timeout runs beside the SDK and acts only if no
 * answer came first.
 */
#include "kit/providers/AppsFlyerProvider.h"

#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "kit/FirebaseManager.h"
#include "kit/IPushMessagingService.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/sdk/SandboxAttribution.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/storage/Prefs.h"

namespace Halvane::HyperCasual {

// Hands the SDK's callbacks to the component while it exists; the SDK holds it weakly.
class AppsFlyerProvider::Receiver : public platform::SandboxAttribution::Listener {
public:
    explicit Receiver(AppsFlyerProvider& owner) : owner_(owner) {}
    void onConversionDataSuccess(const std::string& data) override {
        if (auto* o = owner_.get()) o->onConversionDataSuccess(data);
    }
    void onConversionDataFail(const std::string& error) override {
        if (auto* o = owner_.get()) o->onConversionDataFail(error);
    }

private:
    // A Ref and not a plain reference, so a callback after the component is gone finds null and
    // does nothing.
    platform::Ref<AppsFlyerProvider> owner_;
};

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
    platform::Debug::Log("START APPS FLYER INITIALIZE ");
    auto& sdk = platform::SandboxAttribution::getInstance();
    // The member is what keeps the receiver alive, since the SDK's own hold is weak; a local
    // variable would end the callbacks when Initialize returns.
    receiver_ = std::make_shared<Receiver>(*this);
    sdk.initSDK(devKey, appId, receiver_);
    // Set before start() so that the first session already carries the id; an empty id is not
    // passed on.
    if (!FirebaseManager::AppInstanceId().empty()) sdk.setCustomerUserId(FirebaseManager::AppInstanceId());
    sdk.start();
    StartCoroutine(ConversionTimeout());
    // Uninstall measurement: the push token, now or when the push-messaging service gets it.
    if (auto* push = Tessaril::Core::GetService<IPushMessagingService>()) {
        if (!push->PushToken().empty())
            sdk.updateServerUninstallToken(push->PushToken());
        else
            pushToken_ = push->TokenReceived().Add([](const std::string& token) {
                platform::SandboxAttribution::getInstance().updateServerUninstallToken(token);
            });
    }
    platform::Debug::Log("END APPS FLYER INITIALIZE ");
}

platform::Routine AppsFlyerProvider::ConversionTimeout() {
    co_await platform::WaitForSecondsRealtime{ConversionTimeoutSeconds};
    // The flag is read after the wait, so an answer within the ten seconds, even a failure, leaves
    // nothing to do here.
    if (!hasConversionData_) onConversionDataFail("timeout");
}

// The flag means that an answer came, not that it was good. The event can be raised more than
// once: a success that arrives after the timeout raises it again, so handlers must bear a repeat.
void AppsFlyerProvider::MarkReceived() {
    hasConversionData_ = true;
    receivedConversionData_.Invoke();
}

void AppsFlyerProvider::onConversionDataSuccess(const std::string& json) {
    try {
        nlohmann::json data = nlohmann::json::parse(json);
        if (!data.is_object()) throw std::runtime_error("the conversion data is not an object");
        // Gives a value as text whatever its JSON type, so a campaign of 42 becomes "42"; a
        // missing or null key gives no value and its property stays unset.
        auto text = [&data](const char* key) -> std::optional<std::string> {
            auto it = data.find(key);
            if (it == data.end() || it->is_null()) return std::nullopt;
            return it->is_string() ? it->get<std::string>() : it->dump();
        };
        if (auto status = text("af_status")) {
            auto source = text("media_source");
            // "Non-organic" with a media source gives that source; any other status, or a missing
            // source, gives "organic".
            const std::string network = (*status == "Non-organic" && source) ? *source : "organic";
            platform::SandboxFirebase::SetUserProperty("ad_network", network);
            platform::Prefs::SetString(AdSourceKey, network);
        }
        if (auto campaign = text("campaign")) platform::SandboxFirebase::SetUserProperty("campaign", *campaign);
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(std::string("AppsFlyerProvider :: onConversionDataSuccess :: ") + e.what());
    }
    // Outside the try block, so unreadable data also releases those waiting.
    MarkReceived();
}

void AppsFlyerProvider::onConversionDataFail(const std::string& error) {
    platform::Debug::Log("onConversionDataFail: " + error);
    // Only the analytics property changes here; a source stored by an earlier launch stays in
    // Prefs.
    platform::SandboxFirebase::SetUserProperty("ad_network", "unknown");
    MarkReceived();
}

void AppsFlyerProvider::onAppOpenAttribution(const std::string& data) {
    platform::Debug::Log("onAppOpenAttribution: " + data);
}
void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error) {
    platform::Debug::Log("onAppOpenAttributionFailure: " + error);
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link) {
    platform::Debug::Log("onInviteLinkGenerated: " + link);
}
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error) {
    platform::Debug::Log("onInviteLinkGeneratedFailure: " + error);
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link) {
    platform::Debug::Log("onOpenStoreLinkGenerated: " + link);
}

void AppsFlyerProvider::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              const std::map<std::string, std::string>& parameters) {
    platform::SandboxAttribution::getInstance().attributeAndOpenStore(appId, campaign, parameters);
}

void AppsFlyerProvider::SetAdditionalData(const std::map<std::string, std::string>& data) {
    platform::SandboxAttribution::getInstance().setAdditionalData(data);
}

// Drops the strong hold, so the SDK's weak one expires and no more callbacks are delivered.
void AppsFlyerProvider::OnDestroy() { receiver_.reset(); }

}  // namespace Halvane::HyperCasual
