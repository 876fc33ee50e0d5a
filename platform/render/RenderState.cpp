/*
 * Keeps the render module's per-context state and drives its two frame hooks: one steps the
 * registered particle systems after LateUpdate, the other frees unused runtime materials in
 * Cleanup. Primitive meshes are built on demand and then kept, while materials stay in a pool
 * until a collection finds no user for them.
 */
#include "platform/render/RenderState.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

RenderState::RenderState() {
    EngineContext& ctx = EngineContext::Current();
    // Particles move after LateUpdate, so effects emitted by this frame's game code are drawn this frame.
    hooks_.push_back(ctx.AddHook(FramePhase::LateUpdate, [this] { SimulateParticles(Time::deltaTime()); }));
    // Materials are collected after the frame's destroys, when renderers that held them are gone.
    hooks_.push_back(ctx.AddHook(FramePhase::Cleanup, [this] {
        // The threshold follows the survivors, so the scene walk stays rare: 300 left sets the
        // next one at 600, while 10 left sets it at 256.
        if (runtimeMaterials_.size() >= collectAt_) {
            CollectUnusedMaterials();
            collectAt_ = std::max<std::size_t>(256, runtimeMaterials_.size() * 2);
        }
    }));
}

RenderState::~RenderState() {
    // Both hooks capture this, so they must not outlive the object.
    if (EngineContext* ctx = EngineContext::TryCurrent())
        for (int id : hooks_) ctx->RemoveHook(id);
}

RenderState& RenderState::Current() { return EngineContext::Current().Get<RenderState>(); }

const Mesh& RenderState::Primitive(PrimitiveType type) {
    // The enum value is the index, so a new primitive type also needs a larger array.
    auto& slot = primitives_[static_cast<std::size_t>(type)];
    if (!slot) {
        slot = std::make_unique<Mesh>();
        slot->SetName(Mesh::PrimitiveName(type));
        Mesh::BuildPrimitive(type, *slot);
    }
    return *slot;
}

Material& RenderState::CreateMaterial() {
    auto m = std::make_unique<Material>();
    m->runtime_ = true;
    // Taken before the move; the material lives on the heap, so the reference survives growth of
    // the pool, but only until a collection finds the material unused.
    Material& ref = *m;
    runtimeMaterials_.push_back(std::move(m));
    return ref;
}

void RenderState::CollectUnusedMaterials() {
    std::unordered_set<const Material*> used;
    std::vector<Renderer*> renderers;
    std::vector<ParticleSystem*> systems;
    // Walks the scene's objects instead of the registered lists, because disabled components have
    // left those lists yet still hold materials they will need again.
    for (const auto& go : EngineContext::Current().scene().objects()) {
        renderers.clear();
        systems.clear();
        go->GetComponents<Renderer>(renderers);
        go->GetComponents<ParticleSystem>(systems);
        for (Renderer* r : renderers)
            for (const auto& m : r->sharedMaterials())
                if (m) used.insert(m.get());
        for (ParticleSystem* p : systems)
            if (p->material) used.insert(p->material.get());
    }
    std::erase_if(runtimeMaterials_, [&](const std::unique_ptr<Material>& m) { return !used.count(m.get()); });
}

void RenderState::SimulateParticles(float dt) {
    // Index walk: a system may not register or unregister itself from Simulate, but be safe anyway.
    for (std::size_t i = 0; i < particleSystems_.size(); ++i) particleSystems_.items()[i]->Simulate(dt);
}

}  // namespace platform
