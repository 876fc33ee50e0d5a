/*
 * Fills the ad unit controllers from a single queue query per start. Initialize settles the
 * configuration, addresses and app id, then hands over to the consent step, which waits, fetches
 * the identifier or goes straight to the query. SendAttempt repeats itself through a timer until a
 * reply is final, and ProcessResponse turns the reply into waterfall entries for each enabled
 * unit. The asynchronous steps hold a weak reference to alive_ and do nothing once Deinitialize or
 * a new start has dropped it. The paths that end the query call Finish, which is what
 * QueryFinished reports.
 */
#include "framework/crosspromo/NopaWaterfallSource.h"

#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoUrls.h"
#include "framework/crosspromo/NopaIdentifier.h"
#include "framework/crosspromo/RealtimeTimers.h"
#include "framework/crosspromo/SandboxNopaServer.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"
#include "platform/app/Application.h"
#include "platform/sdk/SystemLocale.h"
#include "platform/web/WebClient.h"

namespace Tessaril::CrossPromo::Nopa {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

NopaWaterfallSource::NopaWaterfallSource() = default;
NopaWaterfallSource::~NopaWaterfallSource() { Deinitialize(); }

void NopaWaterfallSource::Initialize(GetAdController getAdController) {
    // Must precede the consent step at the end, since the callbacks started there copy this token.
    // The counters are reset here and not in Deinitialize, so the last result stays readable after
    // a stop.
    alive_ = std::make_shared<bool>(true);
    attemptsMade_ = 0;
    queryFinished_ = false;
    GetAdControllerLookup = std::move(getAdController);
    Config* config = Core::Config();
    std::shared_ptr<Config> loaded;
    if (!config) {
        loaded = ConfigTools::LoadConfig();
        config = loaded.get();
    }
    configNode = config ? config->GetDeserializedPropertyTree<NopaConfigNode>(NopaConfigNode::ConfigKey) : nullptr;
    // From here until Deinitialize configNode is not null, so the query code uses it unchecked;
    // without a configuration the node's defaults apply.
    if (!configNode) configNode = std::make_shared<NopaConfigNode>();
    deps_ = dependencies ? *dependencies : NopaDependencies::FromCore();
    // Needs deps_ from the line before: the metadata service's store identifier takes precedence
    // over the platform's own application identifier.
    appId = deps_.metadata ? deps_.metadata->StoreApplicationIdentifier() : platform::Application::identifier();
    idfv.clear();
    idfa_ = kZeroIdfa;

    queueUrl_ = CrossPromoUrls::WithPath(configNode->serviceUrl, "api/queue");
    bannerHtmlContainer_ = configNode->bannerHtmlContainer;
    if (SandboxNopaServer::IsSandboxAddress(configNode->serviceUrl)) {
        sandbox_ = SandboxNopaServer::Acquire();
        if (sandbox_) {
            queueUrl_ = sandbox_->Url("/api/queue");
            // The banner container is rewritten along with the queue address, so that banner
            // entries point to the sandbox server as well.
            bannerHtmlContainer_ = sandbox_->Rewrite(bannerHtmlContainer_);
        }
    }
    Log::Info("Initializing nopa waterfall source");

    // Stays last: with consent denied, the query is built and sent within this very call, so the
    // addresses, app id and configNode must already be in place.
    if (deps_.consent) {
        ActOnAdvertisingIdentifierConsent(deps_.consent->GetConsentStatus(ConsentType::AdvertisingIdentifier));
    } else {
        Log::Warning(
            "[nopa] Consent Service implementation is not available in project. App might be liable for using IDFA "
            "w/o consent.");
        FetchIdentifierThenQuery();
    }
}

void NopaWaterfallSource::Deinitialize() {
    // Clearing the subscription and the token first stops late callbacks before the state they
    // use, such as configNode, goes away.
    consentChanged_ = {};
    alive_.reset();
    GetAdControllerLookup = nullptr;
    configNode.reset();
    sandbox_.reset();
}

// Completes at once with a default SignResponse, whatever the arguments; no server is asked.
platform::Task<SignResponse> NopaWaterfallSource::GetSkAdNetworkSignatureAsync(std::string_view, AdUnit, int16_t) {
    return platform::Task<SignResponse>::FromResult(SignResponse{});
}

// Unknown parks the start until the consent changes, while the other two states lead on to the
// query. A denial does not prevent the query, it only fixes the identifier to zero.
void NopaWaterfallSource::ActOnAdvertisingIdentifierConsent(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: {
            std::weak_ptr<bool> alive = alive_;
            consentChanged_ =
                deps_.consent->ConsentStatusChanged().Add([this, alive](ConsentType type, ConsentStatus changed) {
                    if (!alive.lock() || type != ConsentType::AdvertisingIdentifier) return;
                    // Dropped before acting on the change, so one subscription starts the query at
                    // most once. The order matters if the new status is Unknown again: the call
                    // below then stores a fresh subscription, which clearing afterwards would
                    // remove.
                    consentChanged_ = {};
                    ActOnAdvertisingIdentifierConsent(changed);
                });
            break;
        }
        case ConsentStatus::Granted:
            FetchIdentifierThenQuery();
            break;
        case ConsentStatus::Denied:
            idfa_ = kZeroIdfa;
            QueryServiceForAds();
            break;
    }
}

void NopaWaterfallSource::FetchIdentifierThenQuery() {
    std::weak_ptr<bool> alive = alive_;
    // A missing service, an unsupported platform or a reported error arrives here as the zero
    // identifier with ok true, so the query still goes out. Only an exception from the lookup
    // gives ok false.
    NopaIdentifier::Fetch(deps_.adverts, true, [this, alive](const std::string& id, bool ok) {
        if (!alive.lock()) return;
        idfa_ = id;
        // A failed lookup stops this start: nothing is asked until the service starts again.
        if (ok)
            QueryServiceForAds();
        else
            Finish();
    });
}

// Runs when the identifier is settled. Both early exits call Finish without sending, so
// QueryFinished can be true while attemptsMade is still 0.
void NopaWaterfallSource::QueryServiceForAds() {
    if (appId.empty()) {
        Log::Warning("[nopa] App Id is not set in Nopa Config Node. Won't query service for ads.");
        Finish();
        return;
    }
    QueuePayload payload;
    if (configNode->queryForBanners) payload.adUnits.push_back("banner");
    // Embedded squares are called "video" on the wire; NopaWire reads their queue from the member
    // of the same name.
    if (configNode->queryForEmbeddedSquare) payload.adUnits.push_back("video");
    if (configNode->queryForInterstitials) payload.adUnits.push_back("interstitial");
    if (configNode->queryForRewarded) payload.adUnits.push_back("rewarded");
    if (payload.adUnits.empty()) {
        Log::Warning(
            "[nopa] There's no ad unit for which 'Use' is marked as 'true' in the Nopa Config Node. Won't query "
            "service for ads.");
        Finish();
        return;
    }
    payload.idfa = idfa_;
    payload.idfv = idfv;
    payload.appId = appId;
    if (!platform::SystemLocaleProvider::IsInitialized()) platform::SystemLocaleProvider::Initialize();
    payload.regionCode = platform::SystemLocaleProvider::RegionInfo().TwoLetterISORegionName();
    payload.deviceLanguage = platform::SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName();
    // The body is written once and passed from attempt to attempt, so each retry repeats the same
    // request. Attempts count from 1.
    SendAttempt(NopaWire::Write(payload), 1);
}

// Sends one request and decides in its callback whether the query is over. With kAttempts at 3,
// failures at attempts 1 and 2 each start a timer, and a failure at attempt 3 satisfies attempt >=
// kAttempts and finishes: three requests, two waits.
void NopaWaterfallSource::SendAttempt(std::string body, int attempt) {
    Log::InfoFormat("Querying {0} on attempt {1} of {2}", CrossPromoUrls::ForLog(queueUrl_), attempt, kAttempts);
    attemptsMade_ = attempt;
    platform::WebRequest request = platform::WebRequest::Post(queueUrl_, body, "application/json; charset=utf-8");
    request.timeoutMs = requestTimeoutMs;
    request.maxBytes = kMaxReplyBytes;
    std::weak_ptr<bool> alive = alive_;
    platform::WebClient::Send(std::move(request), [this, alive, body, attempt](const platform::WebResponse& r) {
        if (!alive.lock()) return;
        try {
            // Checked before the general failure path, because a rejected request would be
            // rejected again if the same body were repeated.
            if (r.HasReply() && r.status == 400) {
                Log::Error("[nopa] Bad Request. No retry attempts will be made.\nRequest sent:" +
                           NopaWire::RedactForLog(body) +
                           "\nResponse received:" + r.body.substr(0, NopaWire::kMaxTextLength));
                Finish();
                return;
            }
            if (r.Succeeded()) {
                // A 204 carries no body, so it is kept away from ProcessResponse, which would
                // report it as a null response.
                if (r.status == 204)
                    Log::Info("[nopa] queue request was successful, but no content is available for this app.");
                else
                    ProcessResponse(r.body);
                // Any other success ends the query too, even if its body turns out to be
                // unreadable: only failed requests are retried.
                Finish();
                return;
            }
            // Status 0 in the log stands for no reply at all, such as a timeout.
            const long status = r.HasReply() ? r.status : 0;
            Log::WarningFormat(
                "[nopa] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. Waiting {3} "
                "seconds to retry.",
                attempt, kAttempts, status, 3);
            if (attempt >= kAttempts) {
                Log::ErrorFormat("[nopa] Could not fetch queue data after {0} failed attempts.", kAttempts);
                Finish();
                return;
            }
            RealtimeTimers::Current().After(retryDelaySeconds, [this, alive, body, attempt] {
                // Checked again because the source may be stopped or restarted during the wait.
                if (alive.lock()) SendAttempt(body, attempt + 1);
            });
        } catch (const std::exception& e) {
            Log::ErrorFormat("[nopa] Exception during communication with server.\n{0}", e.what());
            Finish();
        }
    });
}

void NopaWaterfallSource::ProcessResponse(const std::string& body) {
    std::optional<QueueResponse> response = NopaWire::ReadQueueResponse(body);
    if (!response) {
        Log::Warning("[nopa] Queue response was successful, but the response body is null!");
        return;
    }
    // A different app id is only logged; the queues are still used. The foreign text is cut to 256
    // characters for the log.
    if (response->appId != appId)
        Log::WarningFormat("[nopa] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`",
                           appId, response->appId.substr(0, 256));
    struct UnitPart {
        bool on;
        AdUnit unit;
        const std::vector<QueueResponseElement>* elements;
        const char* name;
    };
    // Pairs each configuration switch with its unit and queue. The pointers refer into response,
    // which must outlive the loop.
    const UnitPart parts[] = {
        {configNode->queryForBanners, AdUnit::Banner, &response->banners, "banners"},
        {configNode->queryForEmbeddedSquare, AdUnit::EmbeddedSquare, &response->embeddedSquares, "embedded squares"},
        {configNode->queryForInterstitials, AdUnit::Interstitial, &response->interstitials, "interstitials"},
        {configNode->queryForRewarded, AdUnit::Rewarded, &response->rewarded, "rewarded"},
    };
    for (const UnitPart& part : parts) {
        if (!part.on) continue;
        // Also reached when the unit was absent or all its elements were dropped as malformed. The
        // controller is not called, so an empty queue does not overwrite its data.
        if (part.elements->empty()) {
            Log::WarningFormat("[nopa] Response for {0} was successful, but the queue is empty!", part.name);
            continue;
        }
        IAdUnitController* controller = GetAdControllerLookup ? GetAdControllerLookup(part.unit) : nullptr;
        if (!controller) {
            Log::Error("[nopa] Could not communicate with Ad Controller to set waterfalls data");
            continue;
        }
        controller->SetWaterfallsData(EntriesFor(part.unit, *part.elements));
    }
}

std::vector<WaterfallEntry> NopaWaterfallSource::EntriesFor(AdUnit unit,
                                                            const std::vector<QueueResponseElement>& elements) {
    bool ipad = false;
    if (unit == AdUnit::Banner && GetAdControllerLookup)
        if (auto* banners = dynamic_cast<BannerController*>(GetAdControllerLookup(AdUnit::Banner)))
            ipad = banners->supportedBannerSize.width > 700;
    std::vector<WaterfallEntry> out;
    out.reserve(elements.size());
    for (const QueueResponseElement& e : elements) {
        WaterfallEntry entry;
        entry.internalId = e.appId;
        entry.targetPlacement = "default";
        entry.impressionUrl = e.impressionUrl;
        entry.clickUrl = e.clickUrl;
        entry.displayName = e.appName;
        entry.mediaType = e.mediaType;
        std::string content;
        // Banners load their content into the configured container page, full-screen units into
        // the page the server named, and embedded squares have no host page.
        switch (unit) {
            case AdUnit::Banner:
                entry.hostAssetUrl = bannerHtmlContainer_;
                content = ipad ? e.ipadBannerUrl : e.standardBannerUrl;
                break;
            case AdUnit::EmbeddedSquare:
                content = e.videoUrl;
                break;
            case AdUnit::Interstitial:
            case AdUnit::Rewarded:
                entry.hostAssetUrl = e.htmlUrl;
                content = e.videoUrl;
                break;
        }
        // The key is "video" for all units, banner images included, and the same address doubles
        // as the creation id.
        entry.contentAssetsUrl["video"] = content;
        entry.creationId = content;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace Tessaril::CrossPromo::Nopa
