#pragma once
// The AdvertisingIdentifier consent status on Android: Denied when the device limits ad tracking, else Granted,
// as the native advertisements bridge reports it. The last answer is kept under "consent_status_AdvertisingIdentifier"
// and a change is announced, also when the setting changed between launches. Every consent wait asks the device
// afresh; without a stored answer, reading the status asks too.
#include <memory>

#include "framework/privacy/IAdvertisingIdentifierStatusData.h"

namespace Tessaril::Privacy {

class AndroidAdvertisingIdentifierStatusData : public IAdvertisingIdentifierStatusData {
public:
    static constexpr const char* CannotSetWarning =
        "You can't set advertising identifier consent status on Android. This action will have no effect!";

    AndroidAdvertisingIdentifierStatusData();
    ~AndroidAdvertisingIdentifierStatusData() override;

    platform::Event<ConsentStatus>& ConsentStatusChanged() override { return consentStatusChanged_; }
    platform::Task<> WaitForInitialization() override;
    ConsentStatus GetConsentStatus() override;
    void SetConsentStatus(ConsentStatus status) override;

    bool isInitializing() const { return isInitializing_; }

private:
    class Listener;
    void Request();
    void OnAnswer(bool isLimitTrackingEnabled);

    bool isInitializing_ = false;
    platform::TaskCompletionSource<> initTaskCompletionSource_;  // the pending wait, while isInitializing_
    platform::Event<ConsentStatus> consentStatusChanged_;
    std::shared_ptr<Listener> listener_;  // the bridge holds it weakly
};

}  // namespace Tessaril::Privacy
