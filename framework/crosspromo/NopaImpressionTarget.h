#pragma once
// Reports displays of ads that carry no impression address of their own as "display" events to the Nopa
// server's "api/event", once, unless the player denied analytics. The advertising identifier is sent only while
// its consent is granted.
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/IImpressionTarget.h"
#include "framework/crosspromo/NopaDependencies.h"
#include "framework/crosspromo/NopaWire.h"
#include "platform/core/Event.h"

namespace Tessaril::CrossPromo::Nopa {

class SandboxNopaServer;

class NopaImpressionTarget : public IImpressionTarget {
public:
    NopaImpressionTarget();
    ~NopaImpressionTarget() override;

    int requestTimeoutMs = 10000;                  // > 0
    std::optional<NopaDependencies> dependencies;  // given services instead of the host's (tests)

    int Priority() const override { return -10; }
    void Initialize() override;
    void Deinitialize() override;
    platform::Task<bool> ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

    const std::string& EventUrl() const { return eventUrl_; }
    const std::string& idfa() const { return idfa_; }

    std::string idfv;  // always empty on this platform
    std::string appId;

private:
    void FetchIdentifier();

    NopaDependencies deps_;
    std::string idfa_ = kZeroIdfa;
    std::string eventUrl_;
    std::shared_ptr<SandboxNopaServer> sandbox_;
    platform::Subscription consentChanged_;
    std::shared_ptr<bool> alive_;
};

}  // namespace Tessaril::CrossPromo::Nopa
