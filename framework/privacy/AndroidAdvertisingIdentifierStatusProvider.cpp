/*
 * Asks the native bridge for the advertising identifier and turns its callback into a status
 * value. The base class starts the lookup through RequestAdvertisingIdentifierStatus and completes
 * the shared task once the listener passes the answer to OnStatusReceived.
 */
#include "framework/privacy/AndroidAdvertisingIdentifierStatusProvider.h"

#include "framework/privacy/AdvertisingIdentifierStatus.h"
#include "platform/sdk/AdvertisingIdBridge.h"

namespace Tessaril::Advertisements {

class AndroidAdvertisingIdentifierStatusProvider::Listener : public platform::AdvertisingIdBridge::Listener {
public:
    explicit Listener(AndroidAdvertisingIdentifierStatusProvider& owner) : owner_(owner) {}
    void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                               bool) override {
        // A reported error still counts as supported, so callers must read the error message too.
        // An answer that arrives with no lookup running is dropped by the base class.
        owner_.OnStatusReceived(std::make_shared<AdvertisingIdentifierStatus>(true, adId, errorMessage));
    }

private:
    AndroidAdvertisingIdentifierStatusProvider& owner_;  // the owner holds this listener, so it outlives it
};

AndroidAdvertisingIdentifierStatusProvider::AndroidAdvertisingIdentifierStatusProvider()
    : listener_(std::make_shared<Listener>(*this)) {}

AndroidAdvertisingIdentifierStatusProvider::~AndroidAdvertisingIdentifierStatusProvider() = default;

void AndroidAdvertisingIdentifierStatusProvider::RequestAdvertisingIdentifierStatus() {
    platform::AdvertisingIdBridge& bridge = platform::AdvertisingIdBridge::getInstance();
    // Registration comes first so that an immediate answer is not missed.
    bridge.registerListener(listener_);
    bridge.determineAdvertisingInfo();
}

}  // namespace Tessaril::Advertisements
