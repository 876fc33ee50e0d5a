#pragma once
// The hired helpers: their hiring data, the list in hire order (at most four), the follow-slot event the player's
// slots listen to, and the calls forwarded to every helper when the player enters or leaves a site, finishes one
// or parks at a town building. The stored count of hires brings the helpers back 0.25 s after every start.
#include <vector>

#include "game/digging/DynamitedCubeData.h"
#include "game/foundation/SceneSingleton.h"
#include "game/npc/HelperData.h"
#include "game/world/UIContentProgressColors.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace dunmere {

class Helper;

class HelperManager : public platform::Behaviour, public SceneSingleton<HelperManager> {
public:
    static constexpr int MaxHelperCount = 4;
    static constexpr float RestoreDelay = 0.25f;  // seconds after the manager starts

    platform::Ref<dunmere::HelperData> HelperData;
    platform::Ref<platform::Transform> HelperSpawnTransform;  // where hired helpers appear; the manager if none
    platform::Ref<platform::Prefab> helperTemplate;           // the spawn registry's, taken at start if not set
    platform::Event<int> OnUpdateFollowPoint;                 // the helper count after a spawn
    std::vector<platform::Ref<Helper>> CurrentHelperList;     // in spawn order
    platform::Ref<UIContentProgressColors> HireBarColors;     // the hiring screen's bar

    // Adds a helper unless four exist; true when one was added.
    bool SpawnHelper();
    bool IsFull() const { return static_cast<int>(CurrentHelperList.size()) >= MaxHelperCount; }
    void TeleportToDigArea(bool isEnterToArea);
    void StopDigging();
    void StopFollowing(bool isStop);

    // The dynamite blast in the current dig site (see DynamiteBlast), with the blast range of the upgrade. The
    // templates default to the spawn registry's.
    platform::Ref<platform::Prefab> explosionParticleTemplate;
    platform::Ref<platform::Prefab> dynamiteTemplate;
    std::vector<DynamitedCubeData> DynamitedCube;  // the layers gathered by the last blast
    void ThrowDynamitToArea();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine RestoreHelpers();
};

}  // namespace dunmere
