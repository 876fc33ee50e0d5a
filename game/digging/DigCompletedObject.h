#pragma once
// The trophy shown when a site is finished: the site's miniature, tilted towards the viewer and turning slowly
// about its own up axis.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class DigCompletedObject : public platform::Behaviour {
public:
    static constexpr float Tilt = 20;       // degrees about the local x axis
    static constexpr float TurnSpeed = 30;  // degrees per second

    platform::Ref<platform::GameObject> artifact;  // the model shown

    void SpawnDigObject(const platform::Prefab& model);

protected:
    void Update() override;
};

}  // namespace dunmere
