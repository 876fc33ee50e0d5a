#pragma once
// Install attribution: starts the attribution SDK, turns its conversion data into the analytics user properties
// "ad_network" and "campaign" (and the stored media source), and tells waiting parties when conversion data has
// arrived, or at the latest 10 s of real time after start. Lives on the kit's child object "AppsFlyerProvider".
#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class AppsFlyerProvider : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "AppsFlyerProvider";
    static constexpr const char* AdSourceKey = "QXSDK_ad_source";
    static constexpr float ConversionTimeoutSeconds = 10.0f;  // real seconds

    bool hasGdprConsent = false;

    void Initialize(const std::string& appId, const std::string& devKey);
    bool HasConversionData() const { return hasConversionData_; }
    platform::Event<>& ReceivedConversionData() { return receivedConversionData_; }

    void SetConsent(bool hasConsent) { hasGdprConsent = hasConsent; }
    void ChangeConsent(bool changeConsent) { hasGdprConsent = changeConsent; }
    void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                               const std::map<std::string, std::string>& parameters);
    // Extra data sent with the SDK's events ({"mediation": "AL"} when ads start).
    void SetAdditionalData(const std::map<std::string, std::string>& data);

    // The attribution SDK's callbacks.
    void onConversionDataSuccess(const std::string& json);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& data);
    void onAppOpenAttributionFailure(const std::string& error);
    void onInviteLinkGenerated(const std::string& link);
    void onInviteLinkGeneratedFailure(const std::string& error);
    void onOpenStoreLinkGenerated(const std::string& link);

protected:
    void OnDestroy() override;

private:
    class Receiver;
    platform::Routine ConversionTimeout();
    void MarkReceived();

    bool hasConversionData_ = false;
    platform::Event<> receivedConversionData_;
    std::shared_ptr<Receiver> receiver_;
    platform::Subscription pushToken_;
};

}  // namespace Halvane::HyperCasual
