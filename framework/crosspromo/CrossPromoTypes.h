#pragma once
// The classes the cross-promotion service creates by name or as a set: waterfall sources (named in the
// "CrossPromo" node), impression targets and click targets (one of each class). Per engine context, filled with
// this program's classes on first use; a test may add its own.
#include "framework/crosspromo/IClickTarget.h"
#include "framework/crosspromo/IImpressionTarget.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/privacy/TypeTable.h"

namespace Tessaril::CrossPromo {

class CrossPromoTypes {
public:
    CrossPromoTypes();  // with this program's classes

    static CrossPromoTypes& Current();

    Privacy::TypeTable<IWaterfallsSource> waterfallsSources;
    Privacy::TypeTable<IImpressionTarget> impressionTargets;
    Privacy::TypeTable<IClickTarget> clickTargets;
    // Every class of a table, by name; the service makes one instance of each target class.
    std::vector<std::string> impressionTargetNames;
    std::vector<std::string> clickTargetNames;

    template <class Impl>
    void AddImpressionTarget();
    template <class Impl>
    void AddClickTarget();
};

}  // namespace Tessaril::CrossPromo

#include "framework/core/TypeNames.h"

namespace Tessaril::CrossPromo {

template <class Impl>
void CrossPromoTypes::AddImpressionTarget() {
    std::string name = TypeNames::Of<Impl>();
    if (!impressionTargets.Contains(name)) impressionTargetNames.push_back(name);
    impressionTargets.Register(name, [] { return std::shared_ptr<IImpressionTarget>(std::make_shared<Impl>()); });
}

template <class Impl>
void CrossPromoTypes::AddClickTarget() {
    std::string name = TypeNames::Of<Impl>();
    if (!clickTargets.Contains(name)) clickTargetNames.push_back(name);
    clickTargets.Register(name, [] { return std::shared_ptr<IClickTarget>(std::make_shared<Impl>()); });
}

}  // namespace Tessaril::CrossPromo
