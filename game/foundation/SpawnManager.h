#pragma once
// The registry of object templates that the game instantiates at run time (coins, tourists, helpers, dynamite,
// signs above locked plots, the teleport bar).
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class SpawnManager : public platform::Behaviour, public SceneSingleton<SpawnManager> {
public:
    platform::Ref<platform::Prefab> CoinTemplate;
    platform::Ref<platform::Prefab> TouristCoinTemplate;
    platform::Ref<platform::Prefab> UiCoinTemplate;
    platform::Ref<platform::Prefab> DynamiteTemplate;
    platform::Ref<platform::Prefab> ExplosionParticleTemplate;
    platform::Ref<platform::Prefab> HelperTemplate;
    platform::Ref<platform::Prefab> UnlockCoinCanvasTemplate;
    platform::Ref<platform::Prefab> UnlockRewardedCanvasTemplate;
    platform::Ref<platform::Prefab> CanNotUnlockCanvasTemplate;
    platform::Ref<platform::Prefab> TPCanvasTemplate;
    std::vector<platform::Ref<platform::Prefab>> TouristTemplateList;

protected:
    void Awake() override;
};

}  // namespace dunmere
