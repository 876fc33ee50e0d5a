/*
 * Looks up the preferred sheet's identifier by position across two parallel lists; the first
 * matching name decides.
 */
#include "framework/localization/GoogleSheetsCache.h"

namespace Tessaril::Localization {

std::string GoogleSheetsCache::PreferredSheetGuid() const {
    for (std::size_t i = 0; i < sheetsNames.size(); ++i)
        if (sheetsNames[i] == preferredSheet) return i < sheetsGuids.size() ? sheetsGuids[i] : std::string();
    return {};
}

}  // namespace Tessaril::Localization
