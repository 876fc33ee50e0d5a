#pragma once
// The upgrade shop's screen: one row per upgrade content of the scene, in the upgrade manager's order.
// The rows are made the first time the screen opens and live as long as it.
#include <vector>

#include "game/town/UITownBase.h"
#include "game/town/UITownContent.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace dunmere {

class UIUpgrade : public UITownBase {
public:
    platform::Ref<platform::Prefab> uITownContentTemplate;  // the row
    platform::Ref<platform::Transform> ContentsParent;      // the rows are made under it, top down
    float rowSpacing = 250;                                 // canvas units from one row to the next
    std::vector<platform::Ref<UITownContent>> uITownContents;

    dunmere::TownType GetTownType() const override { return TownType::Upgrade; }

protected:
    void Start() override;
    // The first row's buy button, then the exit button.
    void SendTutorialButtons() override;
};

}  // namespace dunmere
