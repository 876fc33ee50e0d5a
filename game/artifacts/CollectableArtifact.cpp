/*
 * Takes an artifact from placement to pick-up. A buried one starts switched off and waits for its
 * jump out of the site, while a loose one grows in and becomes collectable in Start; both paths
 * meet in MakeCollectable. GoToPlayer then flies it to the collector, takes it off the list that
 * held it and destroys it. The flag collected_ is set once and not cleared, so a late callback
 * cannot revive an artifact in flight.
 */
#include "game/artifacts/CollectableArtifact.h"

#include <algorithm>
#include <vector>

#include "game/artifacts/MapArtifactControl.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaInfo.h"
#include "game/foundation/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void CollectableArtifact::Awake() {
    // Has to be read before the scatter sets the scale to zero, because Initialize grows the
    // artifact back to this value.
    defaultScale = transform().localScale();
    if (!coll) coll = GetComponent<platform::Collider>();
}

void CollectableArtifact::Start() {
    // A buried artifact must have been initialized by now, or the default false would make it
    // collectable inside its cube.
    if (!isSpawnedInDigArea) MakeCollectable();
}

void CollectableArtifact::Initialize(bool isSpawnedInArea, MapArtifactControl* control, DigAreaInfo* info) {
    isSpawnedInDigArea = isSpawnedInArea;
    isCollectable = !isSpawnedInArea;
    if (isSpawnedInArea) {
        digAreaInfo = info;
        if (info) info->DigAreaArtifactList.emplace_back(this);
        if (coll) coll->SetEnabled(false);
        SetOutline(false);
    } else {
        mapArtifactControl = control;
        platform::TweenScale(transform(), defaultScale, GrowDuration);
    }
}

void CollectableArtifact::SetOutline(bool shown) {
    std::vector<platform::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (platform::Renderer* r : renderers) r->material().SetFloat(OutlineProperty, shown ? OutlineShown : 0.0f);
}

void CollectableArtifact::MakeCollectable() {
    if (collected_) return;  // already on its way into the backpack: it must not be picked up twice
    SetOutline(true);
    // One spin at a time: a second call (the jump ending after the site let it out) keeps the speed.
    if (!spin_.IsActive())
        spin_ = platform::TweenRotate(transform(), {0, 360, 0}, SpinPeriod, platform::RotateMode::FastBeyond360)
                    .SetRelative()
                    .SetLoops(-1, platform::LoopType::Restart)
                    .SetEase(platform::Ease::Linear);
    if (coll) coll->SetEnabled(true);
    isCollectable = true;
}

void CollectableArtifact::JumpFromDigAre() {
    // Taken out of the site's hierarchy, so hiding a finished layer cannot hide the artifact with
    // it.
    transform().SetParent(nullptr);
    const DigArea* area = digAreaInfo ? digAreaInfo->digArea() : nullptr;
    if (!area) {
        MakeCollectable();
        return;
    }
    // A 15 x 15 grid gives min(10, 10) = 10, so the landing point lies within 10 world units of
    // the site's position, at the artifact's present height.
    const float r = static_cast<float>(std::min(area->gridSize.x - JumpMargin, area->gridSize.z - JumpMargin));
    const platform::Vector2 p = platform::Random::insideUnitCircle();
    const platform::Vector3 site = digAreaInfo->transform().position();
    const platform::Vector3 landing{site.x + p.x * r, transform().position().y, site.z + p.y * r};
    platform::Ref<CollectableArtifact> self(this);
    platform::TweenJump(transform(), landing, JumpPower, 1, JumpDuration).OnComplete([self] {
        if (self) self->MakeCollectable();
    });
}

void CollectableArtifact::StopRotate() {
    platform::KillTweens(transform());
    transform().SetRotation(platform::Quaternion::identity());
}

void CollectableArtifact::GoToPlayer(platform::Transform& target) {
    if (collected_) return;
    collected_ = true;
    isCollectable = false;
    // A spin, jump or growth still running would write to the same transform that the flight moves
    // every frame.
    StopRotate();
    StartCoroutine(FlyToPlayer(platform::Ref<platform::Transform>(&target)));
}

platform::Routine CollectableArtifact::FlyToPlayer(platform::Ref<platform::Transform> target) {
    // Counted before the first wait, so a flight that is cut short still leaves the artifact
    // counted.
    DataManager::AddArtifactAmount(1);
    if (coll) coll->SetEnabled(false);
    platform::Transform& t = transform();
    float elapsed = 0;
    for (;;) {
        // Each step starts from the present position and scale, so k is the share of the remaining
        // way and the approach speeds up. The loop ends before k can reach 1; Destroy removes what
        // is left.
        const float k = platform::Mathf::Clamp01(elapsed / FlyDuration);
        // If the collector disappears, the artifact stops moving but still shrinks and is cleaned
        // up.
        if (target)
            t.SetPosition(
                platform::Vector3::Lerp(t.position(), target->position() + platform::Vector3::up() * FlyHeight, k));
        t.SetLocalScale(platform::Vector3::Lerp(t.localScale(), platform::Vector3::zero(), k));
        co_await platform::NextFrame{};
        elapsed += platform::Time::deltaTime();
        if (elapsed >= FlyDuration) break;
    }
    if (!isSpawnedInDigArea) {
        if (mapArtifactControl) mapArtifactControl->CheckCollectedArtifacts(*this);
    } else if (digAreaInfo) {
        std::erase_if(digAreaInfo->DigAreaArtifactList,
                      [this](const platform::Ref<CollectableArtifact>& a) { return !a || a.get() == this; });
    }
    platform::Destroy(&gameObject());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CollectableArtifact, FIELD(isSpawnedInDigArea), FIELD(isCollectable), FIELD(defaultScale),
                  FIELD(coll), FIELD(mapArtifactControl), FIELD(digAreaInfo));
