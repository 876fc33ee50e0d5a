#pragma once
// Draws the engine's render state through the main camera: flat-shaded low-poly meshes lit by a directional light
// and ambient, instanced by mesh and material; inverted-hull outlines for materials with "_OutlineWidth"; blend
// shapes applied on the CPU (a swell of the mesh); particles as camera-facing billboards.
//
// Implements: frustum culling by bounding sphere, instancing (one draw per mesh, sub-mesh and material), opaque
// then transparent passes, distance fog towards the camera's background colour.
// Does not implement: textures, shadows, skinning by bones (only blend shapes), orthographic outlines.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/render/gl/ShaderProgram.h"

namespace platform {
class Mesh;
class Material;
class Camera;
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
    int lastInstances() const { return instances_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0;
        std::vector<std::pair<int, int>> ranges;  // per sub-mesh: first vertex, vertex count
        float radius = 1;                         // bounding sphere around the origin
        Vector3 centre;
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Batch {
        const GpuMesh* mesh;
        int subMesh;
        const Material* material;
        std::vector<Instance> instances;
    };

    GpuMesh& Upload(const Mesh& mesh);
    void UploadGeometry(GpuMesh& g, const Mesh& mesh, const std::vector<float>* weights);
    void DrawBatches(std::vector<Batch*>& list, const Matrix4x4& viewProj, Vector3 cameraPos, bool outline);
    void DrawParticles(const Matrix4x4& viewProj, const Camera& camera);

    ShaderProgram lit_;
    ShaderProgram particles_;
    unsigned instanceVbo_ = 0;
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
