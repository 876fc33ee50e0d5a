/*
 * Attaches a copy of a model to the trophy object and spins it each frame.
 */
#include "game/digging/DigCompletedObject.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void DigCompletedObject::SpawnDigObject(const platform::Prefab& model) {
    platform::GameObject& copy = platform::Instantiate(model, &transform());
    copy.transform().SetLocalPosition({0, 0, 0});
    copy.transform().SetLocalEulerAngles({Tilt, 0, 0});
    artifact = &copy;
}

void DigCompletedObject::Update() {
    // Scaling by the frame time keeps the speed independent of frame rate: 30 degrees per second
    // is a full turn in 12 seconds.
    if (artifact) artifact->transform().Rotate({0, TurnSpeed * platform::Time::deltaTime(), 0});
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigCompletedObject, FIELD(artifact));
