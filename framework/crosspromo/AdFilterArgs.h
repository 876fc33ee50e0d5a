#pragma once
// What an ad filter is asked about a promoted app.
#include <string>

namespace Tessaril::CrossPromo {

struct AdFilterArgs {
    std::string bundleId;
    std::string numericId;
    std::string advertisingIdentifier;
    std::string idfv;
    std::string name;
};

}  // namespace Tessaril::CrossPromo
