#pragma once
// One creative of a waterfall as a source hands it to an ad unit controller, in display order.
#include <map>
#include <string>

namespace Tessaril::CrossPromo {

struct WaterfallEntry {
    std::string internalId;  // the promoted app's store identifier
    std::string targetPlacement;
    std::string hostAssetUrl;                             // HTML page hosting the creative; may be empty
    std::map<std::string, std::string> contentAssetsUrl;  // "video": the creative's content file
    std::string impressionUrl;
    std::string clickUrl;
    std::string displayName;
    std::string creationId;
    std::string mediaType;
};

}  // namespace Tessaril::CrossPromo
