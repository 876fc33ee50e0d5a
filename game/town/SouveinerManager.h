#pragma once
// The scene's souvenirs, in the order of the souvenir screen, the colours of that screen's bars, and the souvenir
// a tourist buys.
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "game/world/SouveinerItemScriptable.h"
#include "game/world/UIContentProgressColors.h"
#include "platform/core/Component.h"

namespace dunmere {

class SouveinerManager : public platform::Behaviour, public SceneSingleton<SouveinerManager> {
public:
    std::vector<platform::Ref<SouveinerItemScriptable>> SouveinerItemScriptables;
    platform::Ref<UIContentProgressColors> UISouveinerBarColors;

    // A souvenir drawn uniformly at random (a tourist pays its value); null when the scene lists none.
    SouveinerItemScriptable* SellSouveinerItem() const;

protected:
    void Awake() override;
};

}  // namespace dunmere
