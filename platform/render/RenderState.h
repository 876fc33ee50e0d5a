#pragma once
// Per-context state of the render module: what the front end draws (enabled renderers, particle systems, cameras
// and lights of active objects), the screen size, the shared primitive meshes, the runtime materials and the
// particle simulation, which runs once a frame in the LateUpdate phase (after game code emitted, before drawing).
//
// Runtime materials (per-renderer instances, materials made in code) are owned here. They are collected in the
// Cleanup phase once no renderer or particle system of the scene uses them any more, so hold a runtime material
// through a renderer's slot, not only through a Ref of your own.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Random.h"
#include "platform/render/ComponentList.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer;
class ParticleSystem;
class Camera;
class Light;
class Material;

class RenderState {
public:
    RenderState();
    ~RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    static RenderState& Current();

    // What the front end draws this frame: enabled components of active objects, in no particular order.
    const std::vector<Renderer*>& renderers() const { return renderers_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_.items(); }
    const std::vector<Camera*>& cameras() const { return cameras_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }

    int screenWidth = 1080;   // pixels, > 0
    int screenHeight = 1920;  // pixels, > 0
    float dpi = 0;            // 0 = unknown
    Event<> resolutionChanged;

    // The shared mesh of a primitive, built on first use.
    const Mesh& Primitive(PrimitiveType type);

    // A new runtime material (see the note above).
    Material& CreateMaterial();
    std::size_t RuntimeMaterialCount() const { return runtimeMaterials_.size(); }
    // Frees every runtime material that no renderer or particle system in the scene refers to.
    void CollectUnusedMaterials();

    // Particles draw their random numbers from their own generator, so effects never shift the game's random
    // sequence (a run stays reproducible whatever is on screen).
    RandomGenerator& particleRandom() { return particleRandom_; }

    // Advances every playing particle system by `dt` seconds (the frame hook calls it with the frame's delta).
    void SimulateParticles(float dt);

    // Registration by the components themselves (OnEnable / OnDisable).
    void Register(Renderer& r, int& slot) { renderers_.Add(&r, slot); }
    void Unregister(Renderer&, int& slot) { renderers_.Remove(slot); }
    void Register(ParticleSystem& p, int& slot) { particleSystems_.Add(&p, slot); }
    void Unregister(ParticleSystem&, int& slot) { particleSystems_.Remove(slot); }
    void Register(Camera& c, int& slot) { cameras_.Add(&c, slot); }
    void Unregister(Camera&, int& slot) { cameras_.Remove(slot); }
    void Register(Light& l, int& slot) { lights_.Add(&l, slot); }
    void Unregister(Light&, int& slot) { lights_.Remove(slot); }

private:
    ComponentList<Renderer> renderers_;
    ComponentList<ParticleSystem> particleSystems_;
    ComponentList<Camera> cameras_;
    ComponentList<Light> lights_;
    std::array<std::unique_ptr<Mesh>, 6> primitives_;
    std::vector<std::unique_ptr<Material>> runtimeMaterials_;
    std::size_t collectAt_ = 256;  // collect when the pool grows past this (doubles after each collection)
    RandomGenerator particleRandom_{0x5eed};
    std::vector<int> hooks_;
};

}  // namespace platform
