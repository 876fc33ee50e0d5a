#pragma once
// Small worlds for navigation tests: dig layers of unit cubes and flat grounds with obstacles.
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/BoxCollider.h"

namespace platform::test {

// A layer of n x n unit cubes centred on (x, y, z) (cube centres at height y), with its own surface, baked.
inline NavSurface& BakeLayer(const char* name, Vector3 at, int n = 16) {
    GameObject& level = GameObject::Create(name);
    level.transform().SetPosition(at);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            GameObject& cube = GameObject::Create("Cube", &level.transform());
            cube.transform().SetLocalPosition({float(i) - float(n - 1) / 2, 0, float(k) - float(n - 1) / 2});
            cube.AddComponent<BoxCollider>();
        }
    auto& surface = level.AddComponent<NavSurface>();
    surface.BuildNavMesh();
    return surface;
}

// A box collider as a child of `parent`.
inline GameObject& Block(Transform& parent, Vector3 at, Vector3 size) {
    GameObject& b = GameObject::Create("Block", &parent);
    b.transform().SetPosition(at);
    b.AddComponent<BoxCollider>().size = size;
    return b;
}

inline NavAgent& SpawnAgent(Vector3 at, float speed = 4.0f) {
    GameObject& go = GameObject::Create("Agent");
    go.transform().SetPosition(at);
    auto& agent = go.AddComponent<NavAgent>();
    agent.speed = speed;
    agent.acceleration = 40;
    agent.angularSpeed = 720;
    return agent;
}

}  // namespace platform::test
