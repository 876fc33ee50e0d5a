#pragma once
// What a shown ad carries for the impression and click chains.
#include <string>

namespace Tessaril::CrossPromo {

struct DisplayedAdInfo {
    std::string placementIdentifier;
    std::string creationId;
    std::string promotedAppId;
    std::string promotedAppName;
    std::string clickTrackingUrl;
    std::string impressionTrackingUrl;
    std::string promotedMediaType;
};

}  // namespace Tessaril::CrossPromo
