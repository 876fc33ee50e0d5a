/*
 * Lets the player knock a tree over by touch. The trigger reacts to the player once, stores the
 * cut before the fall starts, and passes on the direction from player to tree; the fall is then
 * built as one tween sequence linked to the object.
 */
#include "game/artifacts/Tree.h"

#include "game/digging/TemporaryDigAreaProgress.h"
#include "game/foundation/DataManager.h"
#include "game/player/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace dunmere {

void Tree::Start() { temporaryDigAreaProgress = GetComponentInParent<TemporaryDigAreaProgress>(); }

// Index is part of the key and must be set before this is asked: with the default prefix, tree 3
// reads "treeSpawningKey3".
bool Tree::IsTreeCut() const { return DataManager::GetBool(treeSpawningKey + std::to_string(Index), false); }

void Tree::SetIsTreeCut(bool cut) { DataManager::SetBool(treeSpawningKey + std::to_string(Index), cut); }

void Tree::OnTriggerEnter(platform::Collider& other) {
    if (isTriggered || !other.CompareTag(PlayerTag)) return;
    if (HapticManager* haptics = HapticManager::Instance()) haptics->GenerateHaptic(HapticType::MediumImpact);
    isTriggered = true;
    SetIsTreeCut(true);
    GiveRandomThrow(transform().position() - other.transform().position());
}

void Tree::GiveRandomThrow(platform::Vector3 direction) {
    platform::Vector3 flat = direction;
    // The height difference is dropped for the jump, so the tree lands at its own height; the tilt
    // below uses the full direction.
    flat.y = 0;
    platform::Transform& t = transform();
    seq = platform::Tweens::Sequence();
    seq.Append(platform::TweenJump(t, t.position() + flat.normalized() * ThrowDistance, JumpPower, 1, JumpDuration));
    // Inserted by time and not appended, so the tilt overlaps the jump: it runs from 0.15 s to 0.5
    // s, while the jump ends at 0.35 s.
    seq.Insert(RotateDelay, platform::TweenRotate(t, direction.normalized() * RotateAngle, RotateDuration));
    seq.AppendInterval(ShrinkWait);
    seq.Append(platform::TweenScale(t, platform::Vector3{0, 0, 0}, ShrinkDuration));
    seq.SetLink(gameObject());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Tree, FIELD(Index), FIELD(isTriggered), FIELD(treeSpawningKey));
