#pragma once
// The large arrow above a tutorial step's place: its mesh pulses by its first blend shape, back and forth for ever.
#include "platform/core/Component.h"
#include "platform/render/BlendShapeRenderer.h"

namespace dunmere {

class TutorialArrow : public platform::Behaviour {
public:
    static constexpr float PulseDuration = 1;  // seconds from the current weight to 100

    platform::Ref<platform::BlendShapeRenderer> skinnMesh;  // found among its children when it wakes

    void PlayAnimation();

protected:
    void Awake() override;
};

}  // namespace dunmere
