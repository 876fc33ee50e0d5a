#pragma once
// Turns lifetime ad revenue into the store's conversion values on platforms that have them. On this one the
// reporter is created disabled and never acts: it only registers as the reporter instance the ads provider
// tells about revenue, so the provider's code is the same everywhere.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Halvane::HyperCasual {

class ConversionValueReporter : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "ConversionValueReporter";

    static ConversionValueReporter* Instance();

    // The new lifetime revenue in US dollars; ignored while disabled.
    void OnLifetimeRevenueUpdated(double lifetimeRevenue);
    double lastReportedRevenue() const { return lastReportedRevenue_; }
    virtual bool IsMidCore() const { return false; }

protected:
    void Awake() override;

private:
    double lastReportedRevenue_ = 0;
};

}  // namespace Halvane::HyperCasual
