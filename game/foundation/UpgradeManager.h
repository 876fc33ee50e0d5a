#pragma once
// The scene's upgrade contents, in the order of the upgrade screen, and the value of each kind of upgrade at its
// stored level (walking speed, artifact income, dynamite range).
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/world/UIContentProgressColors.h"
#include "platform/core/Component.h"

namespace dunmere {

class UpgradeManager : public platform::Behaviour, public SceneSingleton<UpgradeManager> {
public:
    std::vector<platform::Ref<UpgradeContentScriptable>> UpgradeContentScriptableList;  // one of each type
    platform::Ref<UIContentProgressColors> UpgradeBarColors;

    // GetValueAmount of the first content of that type. A scene without one is an authoring error: it is logged
    // and the value reads 0.
    int GetValue(UpgradeContentType type) const;

protected:
    void Awake() override;
};

}  // namespace dunmere
