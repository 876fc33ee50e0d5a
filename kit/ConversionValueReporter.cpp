/*
 * Publishes the component that last ran Awake through the engine context, and remembers the latest
 * revenue figure passed to it while enabled.
 */
#include "kit/ConversionValueReporter.h"

#include "platform/core/EngineContext.h"

namespace Halvane::HyperCasual {

namespace {
struct ReporterState {
    platform::Ref<ConversionValueReporter> instance;
};
}  // namespace

ConversionValueReporter* ConversionValueReporter::Instance() {
    return platform::EngineContext::Current().Get<ReporterState>().instance.get();
}

void ConversionValueReporter::Awake() { platform::EngineContext::Current().Get<ReporterState>().instance = this; }

void ConversionValueReporter::OnLifetimeRevenueUpdated(double lifetimeRevenue) {
    if (!enabled()) return;
    // The argument is already a lifetime total, so it replaces the stored value and is not added.
    lastReportedRevenue_ = lifetimeRevenue;
}

}  // namespace Halvane::HyperCasual
