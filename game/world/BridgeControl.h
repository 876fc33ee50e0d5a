#pragma once
// The bridge of one map to the next, under the map's root. A bridge built in an earlier run stands at load; an
// unbuilt one waits for the game flow to open the next map after this map's fourth site, then builds itself
// with a short camera sequence, moves the town on and scatters the new map's loose artifacts. Built is stored
// under "isBridgeUnlockKey" + the map's index.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace dunmere {

class BridgeControl : public platform::Behaviour {
public:
    static constexpr const char* BridgeUnlockKeyPrefix = "isBridgeUnlockKey";
    static constexpr float CameraToPointTime = 0.75f;
    static constexpr float CameraBackTime = 0.5f;

    int index = 0;                                   // the map's index, from the map data above it
    platform::Ref<platform::Prefab> bridgeTemplate;  // from the same map data
    platform::Ref<platform::Transform> BridgeSpawnPoint;
    platform::Ref<platform::Transform> TutorialCameraPoint;
    bool isFirstUnlock = false;  // built since this scene was loaded (animated, with its interstitial)

    bool IsBridgeUnlock() const;
    void SetIsBridgeUnlock(bool built);
    // The game flow's next-map handler: only its own map's index builds the bridge.
    void UnlockBridge(int _index);
    void SpawnBridge();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine UnlockSequence();

    platform::Subscription onActivateNextMap_;
    bool unlocking_ = false;
};

}  // namespace dunmere
