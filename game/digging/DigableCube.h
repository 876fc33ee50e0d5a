#pragma once
// One cube of a dig grid. It wears its layer's ground (top) and bedrock (sides) materials, makes room for authored
// objects tagged "Artifact" that sit inside the grid, and reports to its site when it is dug.
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace dunmere {

class DigArea;

class DigableCube : public platform::Behaviour {
public:
    static constexpr const char* ArtifactTag = "Artifact";

    bool isAlive = true;  // false once removed
    platform::Ref<DigArea> parentArea;
    int levelIndex = 0;  // layer counted from the bottom: 0 is the lowest, totalLevelCount the top
    platform::Ref<platform::MeshRenderer> CubeRenderer;  // two slots: 0 the top face, 1 the sides
    int totalLevelCount = 0;                             // Y of the grid

    void Initialize(DigArea& digArea, int levelIndex, int totalLevel);
    // Removed by digging: recorded by the site (when it belongs to the current layer) and hidden.
    void CubeDigged();
    void SetMaterial();
    // Removes the cube at once when it overlaps a collider tagged "Artifact"; such cubes are never recorded.
    void CheckArtifact();
    // Removed without being recorded (room for an artifact, progress restored from the store).
    void Remove();
};

}  // namespace dunmere
