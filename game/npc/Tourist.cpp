/*
 * Runs one tourist in one of two modes chosen by Initialize: a wanderer goes from waypoint to
 * waypoint, a visitor walks to a viewing spot of a dig site and photographs it. Update watches for
 * arrival and starts the next action, and the routines carry it out over several frames. They
 * share isAtTarget, which is true while an action runs so that Update does not start another.
 * Awake leaves the agent off and nothing here turns it on, so the caller has to do that before an
 * arrival can be noticed.
 */
#include "game/npc/Tourist.h"

#include <algorithm>
#include <cmath>

#include "game/digging/DigAreaInfo.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/SpawnManager.h"
#include "game/npc/TouristCoin.h"
#include "game/npc/TouristManager.h"
#include "game/npc/UITouristWorldCanvas.h"
#include "game/npc/WayPoint.h"
#include "game/town/SouveinerManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"
#include "platform/navigation/Navigation.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void Tourist::Awake() {
    touristAnim = gameObject().GetComponentInChildren<platform::Animator>(true);
    nmAgent = GetComponent<platform::NavAgent>();
    touristCanvas = gameObject().GetComponentInChildren<UITouristWorldCanvas>(true);
    if (touristCanvas) touristCanvas->gameObject().SetActive(false);
    // This setting belongs to the navigation system as a whole, not to this agent; each tourist
    // writes the same value.
    platform::Navigation::SetAvoidancePredictionTime(AvoidancePredictionTime);
    if (nmAgent) {
        baseAcceleration_ = nmAgent->acceleration;
        nmAgent->SetEnabled(false);
    }
}

void Tourist::Start() { EnsurePool(); }

// Called from Start and again before each coin drop, so a tourist that found no spawn registry or
// coin template at first gets its pool later.
void Tourist::EnsurePool() {
    if (objectPool) return;
    SpawnManager* spawns = SpawnManager::Instance();
    platform::Prefab* coinTemplate = spawns ? spawns->TouristCoinTemplate.get() : nullptr;
    if (!coinTemplate) return;
    coinAmount = ContentBounds::BoundedCount("Tourist '" + gameObject().name() + "'", "coinAmount", coinAmount,
                                             ContentBounds::MaxPoolObjects, "objects", this);
    objectPool = std::make_unique<ObjectPool>(coinAmount, coinTemplate, &transform());
}

void Tourist::Trigger(const char* name) {
    if (touristAnim) touristAnim->SetTrigger(name);
}

void Tourist::Initialize(int _mapIndex, DigAreaInfo* _digAreaControl, bool isWanderagent) {
    if (nmAgent) nmAgent->angularSpeed = AngularSpeed;
    IsWanderAgent = isWanderagent;
    mapIndex = _mapIndex;
    // Update does nothing until this is set, so a tourist that is placed but not yet given a mode
    // stays put.
    initialized_ = true;
    if (IsWanderAgent) {
        WanderTourist();
    } else {
        digAreaInfo = _digAreaControl;
        SetDestinationToDigArea();
    }
}

void Tourist::SetDestinationToDigArea() {
    Trigger(WalkTrigger);
    WayPoint* spot = digAreaInfo ? digAreaInfo->AvaliableWayPoint() : nullptr;
    if (!spot) {
        // Every viewing spot is taken: stand here rather than walk nowhere and photograph the wrong place.
        platform::Debug::LogWarning("There is no free viewing spot for a tourist", this);
        // Counts as arrived, so Update does not go on to TakePhoto.
        isAtTarget = true;
        Trigger(IdleTrigger);
        return;
    }
    // isAtTarget is left false here, which lets Update notice the arrival and call TakePhoto.
    currentWayPoint = spot;
    if (nmAgent) nmAgent->SetDestination(spot->transform().position());
}

void Tourist::WanderTourist() { StartCoroutine(WanderRoutine()); }

platform::Routine Tourist::WanderRoutine() {
    // Set before the wait, because the agent is still within arrival distance of the old point and
    // the next Update would otherwise start another action.
    isAtTarget = true;
    co_await platform::NextFrame{};
    TouristManager* manager = TouristManager::Instance();
    currentWayPoint = manager ? manager->AvaliableWayPoint(mapIndex) : nullptr;
    // The point just left is released only after the next has been picked, so during the pick it
    // still counts as selected.
    if (previousWayPoint) previousWayPoint->isSelected = false;
    Trigger(WalkTrigger);
    if (currentWayPoint) {
        previousWayPoint = currentWayPoint;
        if (nmAgent) nmAgent->SetDestination(currentWayPoint->transform().position());
        // Cleared only when there is somewhere to go. Without a point it stays true and the
        // tourist stands idle.
        isAtTarget = false;
    } else {
        if (nmAgent) nmAgent->Stop();
        Trigger(IdleTrigger);
    }
}

void Tourist::LookAround() { StartCoroutine(LookAroundRoutine()); }

platform::Routine Tourist::LookAroundRoutine() {
    isAtTarget = true;
    isLookingAround = true;
    if (nmAgent) nmAgent->Stop();
    Trigger(LookAroundTrigger);
    co_await platform::WaitForSeconds{platform::Random::Range(LookAroundMinSeconds, LookAroundMaxSeconds)};
    SpawnMoney();
    if (nmAgent) nmAgent->Resume();
    isLookingAround = false;
    // The destination is still the point already reached, so the next Update sees an arrival again
    // and chooses anew between looking around and walking on.
    isAtTarget = false;
}

void Tourist::TakePhoto() {
    // The agent must not move or turn the tourist while it faces the site. Update also skips a
    // disabled agent, and with isAtTarget set the photo is started once.
    if (nmAgent) nmAgent->SetEnabled(false);
    if (digAreaInfo) {
        const platform::Vector3 site = digAreaInfo->transform().position();
        // Level with the tourist, so it turns without tilting.
        transform().LookAt({site.x, transform().position().y, site.z});
    }
    Trigger(PhotoShootTrigger);
    isAtTarget = true;
}

void Tourist::BuySouveinerItem() {
    // Ends a purchase still under way, so two routines cannot both sell an item for one visit.
    if (buyingRoutine) StopCoroutine(buyingRoutine);
    buyingRoutine = StartCoroutine(BuyingRoutine());
}

platform::Routine Tourist::BuyingRoutine() {
    isInSouveiner = true;
    isAtTarget = true;
    if (nmAgent) nmAgent->Stop();
    Trigger(IdleTrigger);
    if (currentWayPoint) transform().SetRotation(currentWayPoint->transform().rotation());
    co_await platform::WaitForSeconds{BuyingWaitSeconds};
    if (touristCanvas) touristCanvas->gameObject().SetActive(true);
    SouveinerManager* shop = SouveinerManager::Instance();
    // The value at the moment of the sale, so an upgrade bought while the tourist waited counts.
    if (SouveinerItemScriptable* item = shop ? shop->SellSouveinerItem() : nullptr) {
        platform::Debug::Log(item->ContentName + " is bought by tourist", this);
        // Read once, so the coins paid out and the recorded sale are the same amount.
        const int amount = item->GetValueAmount();
        DataManager::AddCurrency(amount);
        if (TouristManager* manager = TouristManager::Instance()) manager->RecordSouveinerSale(*item, amount);
        if (touristCanvas) touristCanvas->SetItemImage(item->ContentIcon.get());
    }
    co_await platform::WaitForSeconds{BuyingWaitSeconds};
    // Undoes the Stop above before WanderTourist sets the next destination, or the agent would
    // stay halted.
    if (nmAgent) nmAgent->Resume();
    isInSouveiner = false;
    // The wander routine holds isAtTarget until it has chosen the next point; clearing it here would let the
    // next frame, still at the stand, start a second purchase.
    WanderTourist();
}

void Tourist::SpawnMoney() {
    EnsurePool();
    if (!objectPool) return;
    platform::GameObject* object = objectPool->GetFromThePool();
    TouristCoin* coin = object ? object->GetComponent<TouristCoin>() : nullptr;
    if (!coin) return;
    platform::Transform& coinTransform = object->transform();
    // The pool creates its coins under this tourist; detached, the coin stays where it lands
    // instead of moving along with the tourist.
    coinTransform.SetParent(nullptr);
    coinTransform.SetPosition(transform().position() + platform::Vector3::up() * CoinSpawnHeight);
    // Starts from the template's scale because pooled coins are reused: halving the current scale
    // would give 1, 0.5, 0.25 and so on.
    coinTransform.SetLocalScale(coin->TemplateScale() * 0.5f);
    coin->Initialize(objectPool.get());
    coin->StartRotate();
    const platform::Vector3 behind = transform().position() - transform().forward() * CoinThrowBack;
    const platform::Vector2 scatter = platform::Random::insideUnitCircle() * CoinThrowScatter;
    // The flat scatter circle's y becomes world z. A tourist at (10, 0, 5) facing +z with scatter
    // (0.3, -0.2) throws to x 10.3, y 2, z 5 - CoinThrowBack - 0.2.
    const platform::Vector3 landing{behind.x + scatter.x, behind.y + 2, behind.z + scatter.y};
    platform::TweenJump(coinTransform, landing, CoinJumpPower, 1, CoinJumpDuration);
}

void Tourist::Update() {
    // The agent once: each read of the reference checks that its target still lives.
    platform::NavAgent* agent = initialized_ ? nmAgent.get() : nullptr;
    if (!agent) return;
    if (IsWanderAgent) {
        // While a path is pending the remaining distance does not yet describe the new route, so
        // it must not count as an arrival.
        if (!isAtTarget && agent->enabled() && agent->remainingDistance() < WanderArriveDistance &&
            !agent->pathPending()) {
            // A souvenir point comes before the random choice, so arriving there leads to a
            // purchase, not to looking around.
            if (currentWayPoint && currentWayPoint->isSouveinerPoint && !isInSouveiner)
                BuySouveinerItem();
            else if (platform::Random::Range(0, 2) == 1 && !isLookingAround)
                LookAround();
            else
                WanderTourist();
        }
    } else if (!isAtTarget && agent->enabled() && agent->remainingDistance() < PhotoArriveDistance) {
        TakePhoto();
    }
    agent = nmAgent.get();  // what was called above may have ended it
    if (agent && agent->enabled() && agent->hasPath()) {
        const platform::Vector3 toTarget = agent->steeringTarget() - transform().position();
        agent->acceleration = TurnAcceleration(transform().forward(), toTarget, agent->speed);
    }
}

// Returns the larger of the authored acceleration and angle x speed. With 8 authored and speed 2
// the two meet at 8 / 2 = 4 degrees: a turn of 3 degrees gives 6, so 8 is returned, and one of 10
// degrees gives 20.
float Tourist::TurnAcceleration(platform::Vector3 facing, platform::Vector3 toTarget, float speed) {
    // Never below the authored acceleration, or a tourist walking straight ahead (angle 0) could not gain speed.
    // Most frames a tourist walks almost straight on, where the turn is plainly too small to count: that is told
    // from the cosine alone (with a margin far above rounding), without the arc cosine.
    const float denom = std::sqrt(facing.sqrMagnitude() * toTarget.sqrMagnitude());
    // Keeps the divisions below off zero; a zero speed or a direction without length goes to the
    // full formula instead.
    if (baseAcceleration_ > 0 && speed > 0 && denom >= 1e-15f) {
        // The limit depends only on the speed, as baseAcceleration_ is fixed in Awake, so the
        // cosine is worked out again only when the speed changes.
        if (speed != turnSpeed_) {
            turnSpeed_ = speed;
            const double limit = double(baseAcceleration_) / speed;  // degrees
            // From 180 degrees up there is no usable cosine limit; 2 is above any cosine, so the
            // shortcut is not taken and the full formula decides.
            straightCos_ = limit < 180 ? std::cos(limit * (3.14159265358979323846 / 180)) + 1e-6 : 2;
        }
        if (double(platform::Vector3::Dot(facing, toTarget) / denom) > straightCos_) return baseAcceleration_;
    }
    return std::max(baseAcceleration_, platform::Vector3::Angle(facing, toTarget) * speed);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Tourist, FIELD(IsWanderAgent), FIELD(mapIndex), FIELD(coinAmount));
