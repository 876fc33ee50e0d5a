#pragma once
// The advertising-identifier status from the native advertisements bridge: the identifier and the error message
// it reports, always supported. The limit-ad-tracking flag is not part of the status (the consent service reads
// it through AndroidAdvertisingIdentifierStatusData).
#include <memory>

#include "framework/privacy/AdvertisingIdentifierStatusProvider.h"

namespace Tessaril::Advertisements {

class AndroidAdvertisingIdentifierStatusProvider : public AdvertisingIdentifierStatusProvider {
public:
    AndroidAdvertisingIdentifierStatusProvider();
    ~AndroidAdvertisingIdentifierStatusProvider() override;

protected:
    void RequestAdvertisingIdentifierStatus() override;

private:
    class Listener;
    std::shared_ptr<Listener> listener_;  // the bridge holds it weakly
};

}  // namespace Tessaril::Advertisements
