#pragma once
// The cross-promotion service's waterfall source for the Nopa ad server: once per start, when the player's
// advertising-identifier consent is settled, it asks "api/queue" for the creatives of each enabled ad unit
// (three attempts, three seconds apart, except after a 400) and hands the checked lists to the unit
// controllers. With the sandbox address configured it starts the loopback sandbox server and asks that.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/NopaConfigNode.h"
#include "framework/crosspromo/NopaDependencies.h"
#include "framework/crosspromo/NopaWire.h"
#include "framework/privacy/ConsentStatus.h"
#include "platform/core/Event.h"

namespace Tessaril::CrossPromo::Nopa {

class SandboxNopaServer;

class NopaWaterfallSource : public IWaterfallsSource {
public:
    static constexpr int kAttempts = 3;

    NopaWaterfallSource();
    ~NopaWaterfallSource() override;

    float retryDelaySeconds = 3;   // real seconds between attempts, >= 0
    int requestTimeoutMs = 15000;  // per attempt, > 0
    // A queue reply is a few kilobytes of JSON; a larger one is aborted while it streams.
    static constexpr std::uint64_t kMaxReplyBytes = 1u << 20;
    // Given services instead of the host's (tests).
    std::optional<NopaDependencies> dependencies;

    void Initialize(GetAdController getAdController) override;
    void Deinitialize() override;
    platform::Task<SignResponse> GetSkAdNetworkSignatureAsync(std::string_view promotedAppId, AdUnit adUnit,
                                                              int16_t fidelityType) override;

    // The address queue requests go to (after the sandbox server took the sandbox's place).
    const std::string& QueueUrl() const { return queueUrl_; }
    const std::string& idfa() const { return idfa_; }
    int attemptsMade() const { return attemptsMade_; }
    bool QueryFinished() const { return queryFinished_; }

    GetAdController GetAdControllerLookup;
    std::shared_ptr<NopaConfigNode> configNode;
    std::string idfv;  // always empty on this platform
    std::string appId;

private:
    void ActOnAdvertisingIdentifierConsent(Privacy::ConsentStatus status);
    void FetchIdentifierThenQuery();
    void QueryServiceForAds();
    void SendAttempt(std::string body, int attempt);
    void ProcessResponse(const std::string& body);
    std::vector<WaterfallEntry> EntriesFor(AdUnit unit, const std::vector<QueueResponseElement>& elements);
    void Finish() { queryFinished_ = true; }

    NopaDependencies deps_;
    std::string idfa_ = kZeroIdfa;
    std::string queueUrl_;
    std::string bannerHtmlContainer_;
    std::shared_ptr<SandboxNopaServer> sandbox_;
    platform::Subscription consentChanged_;
    std::shared_ptr<bool> alive_;  // replaced at each start: answers of an earlier start are ignored
    int attemptsMade_ = 0;
    bool queryFinished_ = false;
};

}  // namespace Tessaril::CrossPromo::Nopa
