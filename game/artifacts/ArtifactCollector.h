#pragma once
// The player's artifact pick-up: a collectable artifact touching the player flies into its backpack, with a
// plus-one effect, a haptic and the "item_collect" design event.
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace dunmere {

class Backpack;

class ArtifactCollector : public platform::Behaviour {
public:
    static constexpr const char* CollectEvent = "item_collect";
    static constexpr float PlusOneLifetime = 1.5f;  // seconds before an effect's object is removed

    platform::Ref<platform::Transform> ParticleParent;  // where the plus-one effect appears
    platform::Ref<platform::Prefab> PlusOneParticle;
    platform::Ref<Backpack> backpack;  // found in its children when it starts

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace dunmere
