/*
 * Turns the colliders a surface selects into a baked mesh and puts that mesh into use in
 * NavigationWorld. Both kinds of bake first abandon a running one, collect their sources on the
 * calling thread and end in Adopt: BuildNavMesh directly, BuildNavMeshAsync through a worker
 * thread and a frame hook that calls HandOver. The worker writes to baked_, which must not be
 * touched until worker_ is joined. data_ owns the mesh while NavigationWorld keeps a bare pointer
 * to it, so the mesh has to leave the world before it is freed.
 */
#include "platform/navigation/NavSurface.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavBuilder.h"
#include "platform/navigation/NavData.h"
#include "platform/navigation/NavModifier.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

namespace platform {

namespace {

// A disabled modifier counts as none, so the search goes on to the ancestors.
const NavModifier* ActiveModifier(const Transform& t) {
    auto* m = t.gameObject().GetComponent<NavModifier>();
    return m && m->isActiveAndEnabled() ? m : nullptr;
}

// The modifier that governs a collider: its own object's, else the nearest ancestor's that applies to children.
// What an object passes down to its children is looked up once per bake and parent: the colliders of a dig
// layer share theirs, so hundreds of them cost one walk up.
class ModifierLookup {
public:
    const NavModifier* For(const Collider& c) {
        // The object's own modifier applies whatever its applyToChildren says; that flag matters
        // only for passing it down.
        if (const NavModifier* own = ActiveModifier(c.transform())) return own;
        return Inherited(c.transform().parent());
    }

private:
    const NavModifier* Inherited(const Transform* t) {
        if (!t) return nullptr;
        // Null results are stored too, so the test is whether an entry exists, not whether its
        // pointer is set.
        if (auto it = passedDown_.find(t); it != passedDown_.end()) return it->second;
        const NavModifier* m = ActiveModifier(*t);
        // A modifier that does not apply to children is passed over, not a stop: one further up
        // can still govern. Each level walked stores its answer on the way back.
        const NavModifier* result = m && m->applyToChildren ? m : Inherited(t->parent());
        passedDown_.emplace(t, result);
        return result;
    }
    // Keyed by bare pointers, so it must not outlive the CollectSources call that makes it.
    std::unordered_map<const Transform*, const NavModifier*> passedDown_;
};

}  // namespace

NavSurface::NavSurface() = default;

NavSurface::~NavSurface() {
    AbandonBake();
    // The context or the world may already be gone when a surface is destroyed, so both lookups
    // allow for null.
    if (EngineContext* ctx = EngineContext::TryCurrent())
        if (auto* world = ctx->Find<NavigationWorld>()) world->RemoveData(*this);
}

NavBuildSettings NavSurface::BuildSettings() const {
    NavBuildSettings s;
    s.agentRadius = std::max(agentRadius, 0.01f);
    s.agentHeight = std::max(agentHeight, 0.05f);
    s.agentClimb = std::max(agentClimb, 0.0f);
    s.agentSlope = agentSlope;
    // With a radius of 0.5 and no override, cells are 0.5 wide and 0.1 high; an override of 0.1
    // makes them 0.05 high.
    s.voxelSize = overrideVoxelSize ? std::max(voxelSize, 0.01f) : s.agentRadius;
    s.voxelHeight = std::min(0.1f, s.voxelSize * 0.5f);
    if (overrideTileSize) s.tileSize = tileSize;
    return s;
}

std::vector<NavBuildSource> NavSurface::CollectSources() const {
    std::vector<Collider*> colliders;
    if (collectObjects == CollectObjects::Children) {
        gameObject().GetComponentsInChildren<Collider>(colliders, false);
    } else {
        for (auto& go : EngineContext::Current().scene().objects())
            if (go->activeInHierarchy() && !go->isDestroyPending()) go->GetComponents<Collider>(colliders);
    }
    Bounds volume;
    if (collectObjects == CollectObjects::Volume) {
        // The volume box in world space, as an axis-aligned box around it.
        volume = ColliderShape::Box(transform().TransformPoint(center),
                                    Vector3::Scale(size, transform().lossyScale()) * 0.5f, transform().rotation())
                     .bounds();
    }
    std::vector<NavBuildSource> sources;
    sources.reserve(colliders.size());
    ModifierLookup modifiers;
    for (Collider* c : colliders) {
        // The cheap tests first: the world holds thousands of dig cubes on a layer left out.
        GameObject& go = c->gameObject();
        // Layer 3 tests bit 8 of the mask; & 31 keeps the shift within the int's width.
        if (c->isTrigger || !(layerMask & (1 << (go.layer & 31))) || !c->isActiveAndEnabled()) continue;
        if (ignoreNavMeshAgent && go.GetComponent<NavAgent>()) continue;
        NavBuildSource src;
        src.shape = c->WorldShape();
        src.area = defaultArea;
        if (const NavModifier* m = modifiers.For(*c)) {
            if (m->ignoreFromBuild) continue;
            if (m->overrideArea) src.area = m->area;
        }
        Bounds b = src.shape.bounds();
        Vector3 lo = b.min(), hi = b.max();
        // One infinite or NaN coordinate makes the whole sum non-finite, so a single test covers
        // all six.
        if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) continue;  // a broken transform: not walkable
        // Bounds that merely overlap the volume are enough, and the collider then enters whole,
        // not clipped.
        if (collectObjects == CollectObjects::Volume && !b.Intersects(volume)) continue;
        sources.push_back(src);
    }
    return sources;
}

void NavSurface::BuildNavMesh() {
    AbandonBake();
    const std::vector<NavBuildSource> sources = CollectSources();
    std::string error;
    std::unique_ptr<NavData> baked;
    if (!sources.empty())
        baked = NavBuilder::Build(BuildSettings(), sources, &error);
    else
        error = "no colliders to bake";
    Adopt(std::move(baked), error);
}

void NavSurface::BuildNavMeshAsync() {
    AbandonBake();
    std::vector<NavBuildSource> sources = CollectSources();
    // With nothing to bake there is no worker to wait for, so the old mesh goes at once.
    if (sources.empty()) {
        Adopt(nullptr, "no colliders to bake");
        return;
    }
    baked_ = std::make_unique<Baked>();
    // Settings and sources are captured by value, worked out on this thread, so the worker reads
    // neither the surface nor the scene. Its output lives on the heap, at an address that stays
    // put until the join.
    worker_ = std::thread([out = baked_.get(), settings = BuildSettings(), sources = std::move(sources)] {
        out->data = NavBuilder::Build(settings, sources, &out->error);
    });
    // Called during frame 10, this gives frame 14; called between frames with frameCount at 10, it
    // gives 13, the fourth frame to come.
    EngineContext& ctx = EngineContext::Current();
    // frameCount is the frame running, or between frames the next one.
    handOverFrame_ = ctx.time().frameCount + kHandOverFrames - (ctx.time().inFrame ? 0 : 1);
    handOverHook_ = ctx.AddHook(FramePhase::MainThreadCallbacks, [this] {
        if (EngineContext::Current().time().frameCount >= handOverFrame_) HandOver();
    });
}

void NavSurface::HandOver() {
    // Joining both waits for the bake and makes the worker's writes visible here.
    if (worker_.joinable()) worker_.join();
    // The bake's state is cleared before Adopt, so isBaking is already false when the new mesh
    // comes into use.
    std::unique_ptr<Baked> baked = std::move(baked_);
    EngineContext::Current().RemoveHook(handOverHook_);
    handOverHook_ = -1;
    if (baked) Adopt(std::move(baked->data), baked->error);
}

void NavSurface::AbandonBake() {
    // A bake cannot be cancelled, so this blocks until it ends. The join must precede the reset,
    // as the worker still writes to baked_, and a std::thread destroyed while joinable ends the
    // program.
    if (worker_.joinable()) worker_.join();
    baked_.reset();
    if (handOverHook_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->RemoveHook(handOverHook_);
    handOverHook_ = -1;
}

void NavSurface::Adopt(std::unique_ptr<NavData> baked, const std::string& error) {
    if (!baked) Debug::LogWarning("NavSurface '" + gameObject().name() + "': " + error, this);
    // The old mesh leaves use before it is freed; agents on it move to the new one at their next step.
    auto& world = EngineContext::Current().Get<NavigationWorld>();
    world.RemoveData(*this);
    data_ = std::move(baked);
    // A disabled surface keeps its new mesh unused until OnEnable adds it.
    if (data_ && isActiveAndEnabled()) world.AddData(*this, *data_);
}

void NavSurface::RemoveData() {
    if (auto* world = EngineContext::Current().Find<NavigationWorld>()) world->RemoveData(*this);
    data_.reset();
}

void NavSurface::OnEnable() {
    if (data_) EngineContext::Current().Get<NavigationWorld>().AddData(*this, *data_);
}

void NavSurface::OnDisable() {
    // data_ stays, so enabling the surface again needs no new bake.
    if (auto* world = EngineContext::Current().Find<NavigationWorld>()) world->RemoveData(*this);
}

}  // namespace platform

DUNMERE_COMPONENT(platform::NavSurface, FIELD(collectObjects), FIELD(size), FIELD(center), FIELD(layerMask),
                  FIELD(defaultArea), FIELD(ignoreNavMeshAgent), FIELD(agentRadius), FIELD(agentHeight),
                  FIELD(agentClimb), FIELD(agentSlope), FIELD(overrideVoxelSize), FIELD(voxelSize),
                  FIELD(overrideTileSize), FIELD(tileSize));
