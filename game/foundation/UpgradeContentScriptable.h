#pragma once
// A town upgrade: a content whose value is the artifact income, the walking speed or the dynamite range.
#include "game/foundation/ContentScriptableBase.h"
#include "game/foundation/UpgradeContentType.h"

namespace dunmere {

class UpgradeContentScriptable : public ContentScriptableBase {
public:
    UpgradeContentType Type = UpgradeContentType::ArtifactIncome;
};

}  // namespace dunmere
