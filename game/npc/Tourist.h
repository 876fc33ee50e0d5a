#pragma once
// One tourist. A photo tourist walks to a free viewing spot of its site and takes photos there for good. A
// wanderer walks between free wander points of its map: at a point it may look around and drop a coin, at the
// souvenir shop's stand it buys a souvenir, which pays its value to the player.
#include <memory>

#include "game/economy/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/Animator.h"

namespace dunmere {

class DigAreaInfo;
class UITouristWorldCanvas;
class WayPoint;

class Tourist : public platform::Behaviour {
public:
    static constexpr float AngularSpeed = 400;  // degrees per second, set when initialised
    static constexpr float AvoidancePredictionTime = 0.5f;
    static constexpr float WanderArriveDistance = 0.25f;
    static constexpr float PhotoArriveDistance = 0.5f;
    static constexpr float LookAroundMinSeconds = 2;
    static constexpr float LookAroundMaxSeconds = 5;
    static constexpr float BuyingWaitSeconds = 2.5f;  // before and after the sale
    static constexpr float CoinSpawnHeight = 2;
    static constexpr float CoinThrowBack = 3;     // behind the tourist
    static constexpr float CoinThrowScatter = 3;  // radius of the random offset
    static constexpr float CoinJumpPower = 3;
    static constexpr float CoinJumpDuration = 0.5f;

    static constexpr const char* WalkTrigger = "Walk";
    static constexpr const char* IdleTrigger = "Idle";
    static constexpr const char* LookAroundTrigger = "LookAround";
    static constexpr const char* PhotoShootTrigger = "PhotoShoot";

    // What every frame's Update reads comes first, beside the behaviour's own flags: hundreds of tourists do not
    // stay in the processor's near caches from one frame to the next.
    bool IsWanderAgent = false;
    bool isLookingAround = false;
    bool isInSouveiner = false;
    bool isAtTarget = false;

private:
    bool initialized_ = false;
    float baseAcceleration_ = 0;
    // The cosine of the turn below which a turn adds nothing to the authored acceleration, for `turnSpeed_`.
    double straightCos_ = 2;
    float turnSpeed_ = -1;

public:
    platform::Ref<platform::NavAgent> nmAgent;
    int mapIndex = 0;
    int coinAmount = 6;  // initial size of the coin pool
    platform::Ref<platform::Animator> touristAnim;
    platform::Ref<UITouristWorldCanvas> touristCanvas;
    platform::Ref<DigAreaInfo> digAreaInfo;
    platform::Ref<WayPoint> currentWayPoint;
    platform::Ref<WayPoint> previousWayPoint;
    std::unique_ptr<ObjectPool> objectPool;
    platform::Ref<platform::RoutineState> buyingRoutine;

    // Sets the tourist off: a wanderer starts choosing points of `_mapIndex`; a photo tourist walks to a free
    // viewing spot of `_digAreaControl`.
    void Initialize(int _mapIndex, DigAreaInfo* _digAreaControl, bool isWanderagent);
    bool IsInitialized() const { return initialized_; }

    void WanderTourist();
    void LookAround();
    void TakePhoto();
    void BuySouveinerItem();
    // Drops a coin from the pool: it jumps to a spot behind the tourist and spins there.
    void SpawnMoney();
    void SetDestinationToDigArea();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine WanderRoutine();
    platform::Routine LookAroundRoutine();
    platform::Routine BuyingRoutine();
    void Trigger(const char* name);
    void EnsurePool();
    // The acceleration for a turn from `facing` to `toTarget` at `speed`: sharp turns brake and turn hard.
    float TurnAcceleration(platform::Vector3 facing, platform::Vector3 toTarget, float speed);
};

}  // namespace dunmere
