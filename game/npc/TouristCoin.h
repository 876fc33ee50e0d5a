#pragma once
// A coin dropped by a tourist. It spins on the ground until the player touches it (then it flies into the player
// and a coin icon flies to the HUD, paying the tourist coin income) or until it expires; either way it goes back
// to its tourist's pool.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace dunmere {

class ObjectPool;

class TouristCoin : public platform::Behaviour {
public:
    static constexpr float SpinSeconds = 5;        // per turn
    static constexpr float CollectSeconds = 0.1f;  // flight into the player
    static constexpr float CollectHeight = 2.5f;   // above the player's feet
    static constexpr float UiCoinHeight = 1.23f;   // where the HUD icon starts, above the coin

    float timer = 30;  // seconds on the ground before it expires
    float elapsedTime = 0;
    ObjectPool* objectPool = nullptr;

    // Gives the coin the pool it returns to (owned by the tourist whose transform is the pool's parent).
    void Initialize(ObjectPool* _objectPool);
    // Flies to the player and pays out.
    void GoToPlayer(platform::Transform& targetTrans);
    void StartRotate();
    void StopRotate();
    // Flies a coin icon from here to the HUD, which pays the income when it arrives.
    void SetUiCoin();
    bool IsCollecting() const { return collecting_; }
    // The coin template's own scale, read when the copy wakes.
    platform::Vector3 TemplateScale() const { return templateScale_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    platform::Routine Collect(platform::Ref<platform::Transform> target);
    void ReturnToPool();

    platform::Ref<platform::Transform> poolOwner_;  // empty once the pool's tourist is gone
    platform::Vector3 templateScale_{1, 1, 1};
    bool collecting_ = false;
};

}  // namespace dunmere
