/*
 * Runs a dropped coin from the moment it is enabled until its pool takes it back. Update counts
 * the seconds on the ground, while GoToPlayer ends that count by setting collecting_ and starts
 * Collect, which shrinks the coin into the player and pays. Both ways out meet in ReturnToPool.
 * Initialize has to come first, because a coin without a pool is destroyed there instead of
 * reused.
 */
#include "game/npc/TouristCoin.h"

#include <algorithm>

#include "game/economy/ObjectPool.h"
#include "game/foundation/DataManager.h"
#include "game/npc/TouristManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void TouristCoin::Awake() { templateScale_ = transform().localScale(); }

void TouristCoin::OnEnable() {
    elapsedTime = 0;
    collecting_ = false;
}

void TouristCoin::Initialize(ObjectPool* _objectPool) {
    objectPool = _objectPool;
    // The raw pool pointer cannot show that the pool has died, so this Ref to the pool's parent is
    // checked before the pointer is used.
    poolOwner_ = platform::Ref<platform::Transform>(_objectPool ? _objectPool->objParent.get() : nullptr);
}

void TouristCoin::StartRotate() {
    // The turn is added to the current rotation and loops without end, so it runs until StopRotate
    // kills it.
    platform::TweenRotate(transform(), {0, 360, 0}, SpinSeconds, platform::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1);
}

void TouristCoin::StopRotate() { platform::KillTweens(transform()); }

void TouristCoin::Update() {
    if (collecting_) return;
    elapsedTime += platform::Time::deltaTime();
    if (elapsedTime >= timer) {
        elapsedTime = 0;
        ReturnToPool();
    }
}

void TouristCoin::GoToPlayer(platform::Transform& targetTrans) {
    // The pick-up trigger may touch it again while it flies; it pays once.
    if (collecting_ || !gameObject().activeInHierarchy()) return;
    collecting_ = true;
    StopRotate();
    StartCoroutine(Collect(platform::Ref<platform::Transform>(&targetTrans)));
}

platform::Routine TouristCoin::Collect(platform::Ref<platform::Transform> target) {
    float elapsed = 0;
    while (elapsed < CollectSeconds) {
        co_await platform::NextFrame{};
        elapsed += platform::Time::deltaTime();
        const float fraction = std::min(elapsed / CollectSeconds, 1.0f);
        if (target) {
            const platform::Vector3 goal = target->position() + platform::Vector3::up() * CollectHeight;
            // Each step starts from the current position, so the coin speeds up: with 0.02 s
            // frames it covers 0.2 of the way, then 0.4 of the rest, leaving 0.48. At fraction 1
            // it lands exactly on the goal.
            transform().SetPosition(platform::Vector3::Lerp(transform().position(), goal, fraction));
        }
        transform().SetLocalScale(platform::Vector3::Lerp(transform().localScale(), {0, 0, 0}, fraction));
    }
    // The icon starts from the coin's position, so paying comes before the coin is given back.
    SetUiCoin();
    ReturnToPool();
}

void TouristCoin::SetUiCoin() {
    const platform::Vector3 from = transform().position() + platform::Vector3::up() * UiCoinHeight;
    if (UIManager* ui = UIManager::Instance()) {
        ui->SpawnAndSendUICoin(from);
        return;
    }
    // Without a HUD the coin still pays.
    TouristManager* manager = TouristManager::Instance();
    if (manager && manager->TouristCoinData) DataManager::AddCurrency(manager->TouristCoinData->GetCoinIncome());
}

void TouristCoin::ReturnToPool() {
    StopRotate();
    collecting_ = false;
    if (objectPool && poolOwner_) {
        objectPool->ResendToPool(gameObject());
        return;
    }
    // Its tourist (and pool) is gone: nothing would ever take it back.
    platform::Destroy(&gameObject());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TouristCoin, FIELD(timer));
