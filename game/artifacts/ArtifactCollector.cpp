/*
 * A trigger contact is narrowed down to a collectable artifact, which is then sent flying to this
 * object's transform. The feedback follows in the same call, and the effect, backpack and haptics
 * are each optional, so a missing one does not stop the pick-up.
 */
#include "game/artifacts/ArtifactCollector.h"

#include "game/artifacts/Backpack.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/player/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/GameAnalytics.h"

namespace dunmere {

void ArtifactCollector::Start() {
    // A backpack set in the content wins; the search only fills an empty reference.
    if (!backpack) backpack = GetComponentInChildren<Backpack>(true);
}

void ArtifactCollector::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(CollectableArtifact::CollectableTag)) return;
    CollectableArtifact* artifact = other.GetComponent<CollectableArtifact>();
    // The touching collider may sit on a child of the artifact, so the parents are searched too.
    if (!artifact) artifact = other.GetComponentInParent<CollectableArtifact>();
    if (!artifact || !artifact->isCollectable) return;

    artifact->GoToPlayer(transform());
    if (PlusOneParticle) {
        // Without a ParticleParent the effect appears at the player's own position. Either way it
        // is parented to the player and moves along with it.
        const platform::Vector3 at = ParticleParent ? ParticleParent->position() : transform().position();
        platform::GameObject& effect =
            platform::Instantiate(*PlusOneParticle, at, platform::Quaternion::identity(), &transform());
        // Effects are one burst each; without this every pick-up would leave an object behind.
        platform::Destroy(&effect, PlusOneLifetime);
    }
    if (backpack) backpack->UpdateBlendShape();
    platform::GameAnalytics::NewDesignEvent(CollectEvent);
    if (HapticManager* haptics = HapticManager::Instance()) haptics->GenerateHaptic(HapticType::MediumImpact);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::ArtifactCollector, FIELD(ParticleParent), FIELD(PlusOneParticle), FIELD(backpack));
