#pragma once
// Draws the engine's render state through the main camera: flat-shaded low-poly meshes lit by a directional light
// and ambient, shadowed by a shadow map from that light, instanced by mesh and material; inverted-hull outlines for
// materials with "_OutlineWidth"; blend shapes applied on the CPU (a swell of the mesh); particles as camera-facing
// billboards.
//
// Implements: frustum culling by bounding sphere, instancing (one draw per mesh, sub-mesh and material, every
// instance of the frame in one buffer uploaded once), opaque batches nearest first with back faces culled (the
// software rasteriser then skips what lies behind), transparent ones after, distance fog towards the camera's
// background colour.
// Shadows: one 768 x 768 map from the first light (or the default sun) covering the camera's view up to
// kShadowDistance within the heights the seen world spans, filtered by four hardware-compared taps; opaque lit objects
// inside the light's box cast (seen or not), every object receives. Does not implement: textures, cascaded or
// point-light shadows, skinning by bones (only blend shapes), orthographic outlines.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/render/gl/ShaderProgram.h"

namespace platform {
class Mesh;
class Material;
class Camera;
class Renderer;
class BlendShapeRenderer;
}  // namespace platform

namespace platform::gl {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool Initialize(std::string& error);
    // Draws the current context's render state into the bound target of `width` x `height` pixels.
    void Draw(int width, int height);

    int lastDrawCalls() const { return drawCalls_; }
    // Shadows on (the default) or off.
    void SetShadows(bool on) { shadowsEnabled_ = on; }
    bool shadows() const { return shadowsEnabled_; }
    int lastInstances() const { return instances_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0;
        std::vector<std::pair<int, int>> ranges;  // per sub-mesh: first vertex, vertex count
        float radius = 1;                         // bounding sphere around `centre`
        Vector3 centre;
        Vector3 extents;  // half the size of the bounding box around `centre`
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    // A renderer of this frame with its bounds, before casters are picked.
    struct Candidate {
        Renderer* renderer;
        BlendShapeRenderer* morphed;  // set when its blend shapes are away from rest
        const GpuMesh* rest;
        Vector3 centre;
        float radius;
        bool seen;
    };
    struct Batch {
        const GpuMesh* mesh;
        int subMesh;
        const Material* material;
        bool mirrored;                           // a negative-scale transform: its triangles wind the other way
        std::vector<Instance> instances;         // seen by the camera
        std::vector<Instance> casters;           // inside the light's box
        float nearest;                           // the nearest instance's depth in front of the camera
        std::size_t firstInstance, firstCaster;  // in the frame's instance buffer
    };

    GpuMesh& Upload(const Mesh& mesh);
    void UploadGeometry(GpuMesh& g, const Mesh& mesh, const std::vector<float>* weights);
    void DrawBatches(const std::vector<Batch*>& list, bool outline);
    void DrawParticles(const Matrix4x4& viewProj, const Camera& camera);
    // One instanced draw of a batch's sub-mesh range with `count` instances from `firstInstance` of the frame's
    // instance buffer.
    void DrawInstanced(const Batch& b, std::size_t firstInstance, std::size_t count);
    // The light's box for this camera: sets lightViewProj_ and shadowTexelWorld_.
    // `lowest`..`highest`: the heights the seen world spans (lowest > highest: unknown).
    void FitShadowBox(const Camera& camera, Quaternion lightRotation, int width, int height, float lowest,
                      float highest);
    void DrawShadowMap(const std::vector<Batch*>& casters);

    ShaderProgram lit_[2][2];  // by shadows, fog
    ShaderProgram* litInUse_ = nullptr;
    ShaderProgram particles_;
    ShaderProgram depth_;
    unsigned shadowFbo_ = 0, shadowMap_ = 0;
    bool shadowsEnabled_ = true;
    Matrix4x4 lightViewProj_;
    float shadowTexelWorld_ = 0;                     // world units one shadow-map texel covers
    static constexpr int kShadowMapSize = 768;       // texels a side: about 0.05 world units each in the game's view
    static constexpr float kShadowDistance = 45;     // world units from the camera that get shadows
    static constexpr float kShadowCasterReach = 40;  // world units towards the light that still cast
    unsigned instanceVbo_ = 0;
    std::vector<Instance> frameInstances_;  // every batch's instances, then casters, as uploaded
    std::vector<Candidate> candidates_;
    std::vector<Vector3> boxPoints_;
    std::vector<Batch*> opaque_, transparent_, outlined_, casterBatches_;
    unsigned quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::vector<std::unique_ptr<GpuMesh>> morphed_;  // per-frame geometry of blend-shaped renderers
    std::size_t morphedUsed_ = 0;
    std::unordered_map<uint64_t, Batch> batches_;
    std::vector<float> particleData_;
    int drawCalls_ = 0, instances_ = 0;
    Color fogColor_;
};

}  // namespace platform::gl
