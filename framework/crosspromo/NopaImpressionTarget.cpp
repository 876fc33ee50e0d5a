/*
 * Posts one event for a displayed ad and does not retry it. Initialize settles the event address
 * and the services, then fetches the identifier, either at once or when consent is granted later.
 * ExecuteImpression reads that state and asks for the consent status again at each ad, so a
 * withdrawn consent takes effect on the next event. Initialize must come first, as the address and
 * the services are unset before it.
 */
#include "framework/crosspromo/NopaImpressionTarget.h"

#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"
#include "framework/crosspromo/NopaConfigNode.h"
#include "framework/crosspromo/NopaIdentifier.h"
#include "framework/crosspromo/SandboxNopaServer.h"
#include "framework/privacy/IConsentService.h"
#include "platform/app/Application.h"
#include "platform/web/WebClient.h"

namespace Tessaril::CrossPromo::Nopa {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

NopaImpressionTarget::NopaImpressionTarget() = default;
NopaImpressionTarget::~NopaImpressionTarget() { Deinitialize(); }

void NopaImpressionTarget::Initialize() {
    // Set before anything below can start a fetch, because FetchIdentifier takes a weak reference
    // to this token. Replacing the token also makes the callbacks of an earlier start expire.
    alive_ = std::make_shared<bool>(true);
    appId = platform::Application::identifier();
    idfv.clear();
    idfa_ = kZeroIdfa;
    deps_ = dependencies ? *dependencies : NopaDependencies::FromCore();

    Config* config = Core::Config();
    // Holds a config loaded here until the node has been read; config itself is only a raw
    // pointer.
    std::shared_ptr<Config> loaded;
    if (!config) {
        loaded = ConfigTools::LoadConfig();
        config = loaded.get();
    }
    auto node = config ? config->GetDeserializedPropertyTree<NopaConfigNode>(NopaConfigNode::ConfigKey) : nullptr;
    const std::string serviceUrl = node ? node->serviceUrl : std::string(NopaConfigNode::DevelopmentServiceUrl);
    eventUrl_ = CrossPromoUrls::WithPath(serviceUrl, "api/event");
    if (SandboxNopaServer::IsSandboxAddress(serviceUrl)) {
        sandbox_ = SandboxNopaServer::Acquire();
        // When no sandbox server could be acquired, the address built from the configuration stays
        // in use.
        if (sandbox_) eventUrl_ = sandbox_->Url("/api/event");
    }

    if (deps_.consent) {
        if (deps_.consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted)
            FetchIdentifier();
        // Covers consent given after the start. The handler captures this without the alive_
        // token, so it depends on Deinitialize clearing consentChanged_.
        consentChanged_ = deps_.consent->ConsentStatusChanged().Add([this](ConsentType type, ConsentStatus status) {
            if (type == ConsentType::AdvertisingIdentifier && status == ConsentStatus::Granted) FetchIdentifier();
        });
    } else {
        Log::Warning(
            "[nopa] Consent Service implementation is not available in project. App might be liable for using IDFA "
            "w/o consent.");
        FetchIdentifier();
    }
}

void NopaImpressionTarget::Deinitialize() {
    consentChanged_ = {};
    alive_.reset();
    sandbox_.reset();
}

void NopaImpressionTarget::FetchIdentifier() {
    std::weak_ptr<bool> alive = alive_;
    NopaIdentifier::Fetch(deps_.adverts, false, [this, alive](const std::string& id, bool) {
        // The ok flag can be ignored: a failed lookup hands over the zero identifier, which is the
        // right value to keep then.
        if (alive.lock()) idfa_ = id;
    });
}

platform::Task<bool> NopaImpressionTarget::ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) {
    if (!adInfo.impressionTrackingUrl.empty()) return platform::Task<bool>::FromResult(false);
    std::string idfa = idfa_;
    if (deps_.consent) {
        // Only an explicit denial stops the event; an analytics status of Unknown still lets it be
        // sent.
        if (deps_.consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Denied)
            return platform::Task<bool>::FromResult(false);
        // Stricter than the analytics check: anything but Granted sends the zero identifier. Only
        // the local copy changes, so idfa_ is still there if consent is granted again.
        if (deps_.consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) != ConsentStatus::Granted)
            idfa = kZeroIdfa;
    }
    EventPayload payload;
    payload.idfa = idfa;
    payload.idfv = idfv;
    payload.appId = appId;
    payload.adUnitType = NopaWire::PlacementName(adUnit);
    payload.promotedAppName = adInfo.promotedAppName;
    payload.promotedAppId = adInfo.promotedAppId;
    payload.promotedAppType = adInfo.promotedMediaType;
    payload.clickTrackingUrl = adInfo.clickTrackingUrl;
    payload.assetUrl = adInfo.creationId;
    const std::string body = NopaWire::Write(payload);

    auto done = std::make_shared<platform::TaskCompletionSource<bool>>();
    try {
        platform::WebRequest request = platform::WebRequest::Post(eventUrl_, body, "application/json; charset=utf-8");
        request.timeoutMs = requestTimeoutMs;
        // The callback captures no this, so a reply may arrive after the target has been
        // deinitialized or destroyed.
        platform::WebClient::Send(std::move(request), [done, body](const platform::WebResponse& r) {
            if (r.HasReply() && !r.Succeeded()) {
                Log::ErrorFormat(
                    "[nopa] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}\nPayload: {2}", r.status,
                    r.body.substr(0, NopaWire::kMaxTextLength), NopaWire::RedactForLog(body));
            } else if (!r.HasReply()) {
                Log::WarningFormat("[nopa] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                                   std::string(platform::WebErrorName(r.error)), r.errorMessage);
            }
            // True means that this target took the event, not that the server accepted it: failed
            // sends end here too. False is returned only by the early exits above.
            done->SetResult(true);
        });
    } catch (const std::exception& e) {
        Log::ErrorFormat("[nopa] Impression event failed client-side.\nException:{0}\nMessage:\n{1}", typeid(e).name(),
                         e.what());
        done->SetResult(true);
    }
    return done->task();
}

}  // namespace Tessaril::CrossPromo::Nopa
