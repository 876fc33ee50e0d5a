/*
 * Keeps the device's ad-tracking choice as a consent status in the preferences and refreshes it
 * through the native bridge. Both WaitForInitialization and GetConsentStatus can start a request;
 * the answer comes back through the listener to OnAnswer, which stores it, announces a change and
 * then completes a pending wait. Reads are served from the stored value, so they can be older than
 * the device setting until an answer arrives.
 */
#include "framework/privacy/AndroidAdvertisingIdentifierStatusData.h"

#include "framework/core/Log.h"
#include "framework/privacy/ConsentStatusDataUtility.h"
#include "platform/sdk/AdvertisingIdBridge.h"
#include "platform/storage/Prefs.h"

namespace Tessaril::Privacy {

namespace {
std::string Key() { return ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType::AdvertisingIdentifier); }
}  // namespace

class AndroidAdvertisingIdentifierStatusData::Listener : public platform::AdvertisingIdBridge::Listener {
public:
    explicit Listener(AndroidAdvertisingIdentifierStatusData& owner) : owner_(owner) {}
    void onAdvertisingIdentifierStatusReceived(const std::string&, const std::string&,
                                               bool isLimitTrackingEnabled) override {
        owner_.OnAnswer(isLimitTrackingEnabled);
    }

private:
    AndroidAdvertisingIdentifierStatusData& owner_;  // the owner holds this listener, so it outlives it
};

AndroidAdvertisingIdentifierStatusData::AndroidAdvertisingIdentifierStatusData()
    : listener_(std::make_shared<Listener>(*this)) {}

AndroidAdvertisingIdentifierStatusData::~AndroidAdvertisingIdentifierStatusData() = default;

platform::Task<> AndroidAdvertisingIdentifierStatusData::WaitForInitialization() {
    // A call made while a wait is pending shares its task and sends no second request.
    if (!isInitializing_) {
        isInitializing_ = true;
        initTaskCompletionSource_ = platform::TaskCompletionSource<>();
        // Keep the task before asking: a bridge that answered at once would have replaced the completion.
        platform::Task<> task = initTaskCompletionSource_.task();
        Request();
        return task;
    }
    return initTaskCompletionSource_.task();
}

ConsentStatus AndroidAdvertisingIdentifierStatusData::GetConsentStatus() {
    if (platform::Prefs::HasKey(Key())) {
        int stored = platform::Prefs::GetInt(Key());
        if (stored == static_cast<int>(ConsentStatus::Granted) || stored == static_cast<int>(ConsentStatus::Denied))
            return static_cast<ConsentStatus>(stored);
        // A stored number that is neither answer reads as Unknown and does not start a request.
        return ConsentStatus::Unknown;
    }
    Request();
    // Unknown is returned even if the bridge answers during the request; the event or the next
    // read brings the result.
    return ConsentStatus::Unknown;
}

void AndroidAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus) { Log::Warning(CannotSetWarning); }

void AndroidAdvertisingIdentifierStatusData::Request() {
    platform::AdvertisingIdBridge& bridge = platform::AdvertisingIdBridge::getInstance();
    // Registered before asking, so an answer given during the call still finds the listener.
    bridge.registerListener(listener_);
    bridge.determineAdvertisingInfo();
}

void AndroidAdvertisingIdentifierStatusData::OnAnswer(bool isLimitTrackingEnabled) {
    ConsentStatus status = isLimitTrackingEnabled ? ConsentStatus::Denied : ConsentStatus::Granted;
    // Repeated equal answers neither write nor announce. The value is stored before the event is
    // raised, so a handler that calls GetConsentStatus reads the new status.
    if (platform::Prefs::GetInt(Key(), 0) != static_cast<int>(status)) {
        platform::Prefs::SetInt(Key(), static_cast<int>(status));
        consentStatusChanged_(status);
    }
    if (isInitializing_) {
        isInitializing_ = false;
        // The flag is cleared and the completion copied first, because code resumed by SetResult
        // may call WaitForInitialization again and replace the member.
        platform::TaskCompletionSource<> completion = initTaskCompletionSource_;
        completion.SetResult();
    }
}

}  // namespace Tessaril::Privacy
