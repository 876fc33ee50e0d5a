#include "game/digging/DigableCube.h"

#include <vector>

#include "game/artifacts/CollectableArtifact.h"
#include "game/digging/DigArea.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace dunmere {

namespace {

// One overlap buffer per engine context: a grid asks once per cube while it is built.
struct OverlapBuffer {
    std::vector<platform::Collider*> hits;
};

}  // namespace

void DigableCube::Initialize(DigArea& digArea, int level, int totalLevel) {
    parentArea = &digArea;
    levelIndex = level;
    totalLevelCount = totalLevel;
    isAlive = true;
    SetMaterial();
    CheckArtifact();
}

void DigableCube::SetMaterial() {
    if (!CubeRenderer || !parentArea) return;
    const int depth = totalLevelCount - levelIndex;
    const auto& ground = parentArea->GroundMaterials();
    const auto& bedrock = parentArea->BedrockMaterials();
    // Short lists are reported once by the grid; a cube past them keeps its template's look.
    if (depth < 0 || depth >= static_cast<int>(ground.size()) || depth >= static_cast<int>(bedrock.size())) return;
    CubeRenderer->SetSharedMaterials(
        {ground[static_cast<std::size_t>(depth)], bedrock[static_cast<std::size_t>(depth)]});
}

void DigableCube::CheckArtifact() {
    auto& hits = platform::EngineContext::Current().Get<OverlapBuffer>().hits;
    const platform::Transform& t = transform();
    platform::Physics::OverlapBoxNonAlloc(t.position(), t.localScale() * 0.5f, hits, t.rotation());
    for (platform::Collider* c : hits)
        if (c->CompareTag(ArtifactTag)) {
            Remove();
            return;
        }
}

void DigableCube::Remove() {
    isAlive = false;
    gameObject().SetActive(false);
}

void DigableCube::CubeDigged() {
    isAlive = false;
    if (parentArea) parentArea->CubeDigged(*this);
    gameObject().SetActive(false);
    // Artifacts buried in the cube jump out (taken first: jumping detaches them from the cube).
    std::vector<CollectableArtifact*> artifacts;
    gameObject().GetComponentsInChildren(artifacts, true);
    for (CollectableArtifact* artifact : artifacts) artifact->JumpFromDigAre();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigableCube, FIELD(isAlive), FIELD(parentArea), FIELD(levelIndex), FIELD(CubeRenderer),
                  FIELD(totalLevelCount));
