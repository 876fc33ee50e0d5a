/*
 * Fills the tables from which the service creates the configured waterfall source and one instance
 * of each target class. Current returns the set that belongs to the current engine context.
 */
#include "framework/crosspromo/CrossPromoTypes.h"

#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/NopaImpressionTarget.h"
#include "framework/crosspromo/NopaWaterfallSource.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "platform/core/EngineContext.h"

namespace Tessaril::CrossPromo {

CrossPromoTypes::CrossPromoTypes() {
    // The configuration's waterfallsSource has to match this type name for the service to find the
    // class.
    waterfallsSources.Register(TypeNames::Of<Nopa::NopaWaterfallSource>(), [] {
        return std::shared_ptr<IWaterfallsSource>(std::make_shared<Nopa::NopaWaterfallSource>());
    });
    // Registration order matters only between targets of equal Priority.
    AddImpressionTarget<DefaultImpressionTarget>();
    AddImpressionTarget<Nopa::NopaImpressionTarget>();
    AddClickTarget<RedirectAndOpenStoreClickTarget>();
    AddClickTarget<DefaultClickTarget>();
}

CrossPromoTypes& CrossPromoTypes::Current() { return platform::EngineContext::Current().Get<CrossPromoTypes>(); }

}  // namespace Tessaril::CrossPromo
