/*
 * Claims the scene's single instance on waking and lists the template slots that content fills.
 */
#include "game/foundation/SpawnManager.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

// A duplicate goes with its whole object; nothing follows here, so the result needs no test.
void SpawnManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::SpawnManager, FIELD(CoinTemplate), FIELD(TouristCoinTemplate), FIELD(UiCoinTemplate),
                  FIELD(DynamiteTemplate), FIELD(ExplosionParticleTemplate), FIELD(HelperTemplate),
                  FIELD(UnlockCoinCanvasTemplate), FIELD(UnlockRewardedCanvasTemplate),
                  FIELD(CanNotUnlockCanvasTemplate), FIELD(TPCanvasTemplate), FIELD(TouristTemplateList));
