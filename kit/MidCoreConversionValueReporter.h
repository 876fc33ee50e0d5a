#pragma once
// The conversion-value reporter of mid-core games, chosen by the local "QX_MidCore" flag; disabled on this
// platform like the standard one.
#include "kit/ConversionValueReporter.h"

namespace Halvane::HyperCasual {

class MidCoreConversionValueReporter : public ConversionValueReporter {
public:
    bool IsMidCore() const override { return true; }
};

}  // namespace Halvane::HyperCasual
