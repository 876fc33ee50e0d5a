#pragma once
// Geometry for renderers: the built-in primitives (cube, plane, sphere, cylinder, capsule, quad) and simple
// authored models as vertex and triangle lists, with sub-meshes (one per material slot) and blend shapes.
//
// Conventions (the engine's): left-handed, y up; front faces wind clockwise seen from outside. Sizes of the
// primitives: cube 1 x 1 x 1, sphere diameter 1, cylinder and capsule height 2 and diameter 1, plane 10 x 10 in
// x-z facing +y, quad 1 x 1 in x-y facing -z; all centred on the origin. The cube has two sub-meshes: 0 is its top
// face, 1 the other five, so a two-slot cube shows slot 0 on top and slot 1 around (a single slot covers all).
//
// A model asset in content: {"type": "Mesh", "name": "Bag", "vertices": [[x,y,z], ...],
//   "subMeshes": [{"triangles": [0, 1, 2, ...]}], "blendShapes": [{"name": "Swell", "deltaVertices": [...]}]}
// or {"type": "Mesh", "name": "Post", "primitive": "Cylinder"} for a named primitive.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector.h"

namespace platform {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

struct SubMesh {
    std::vector<int> triangles;  // three vertex indexes per triangle
};

// A shape key: per-vertex offsets reached at weight 100.
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;  // one per vertex of the mesh (missing ones count as zero)
};

class Mesh : public DataAsset {
public:
    // Authored or generated data. A primitive set in content generates the geometry when the asset is loaded.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // optional; the front end shades flat when empty
    std::vector<SubMesh> subMeshes;
    std::vector<BlendShape> blendShapes;
    std::string primitive;  // "" or a primitive's name ("Cube", ...)

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // Axis-aligned bounds of the vertices (zero when empty).
    void GetBounds(Vector3& min, Vector3& max) const;
    // Indexes out of range of `vertices` found in the sub-meshes (content checks); empty when sound.
    std::string Validate() const;

    // Fills `out` with a primitive's geometry (replacing what it held).
    static void BuildPrimitive(PrimitiveType type, Mesh& out);
    // The shared mesh of a primitive in the current engine context.
    static const Mesh& GetPrimitive(PrimitiveType type);
    static const char* PrimitiveName(PrimitiveType type);
    static bool TryParsePrimitive(std::string_view name, PrimitiveType& out);

    void OnLoaded() override;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::PrimitiveType> {
    static constexpr std::pair<const char*, platform::PrimitiveType> list[] = {
        {"Sphere", platform::PrimitiveType::Sphere},     {"Capsule", platform::PrimitiveType::Capsule},
        {"Cylinder", platform::PrimitiveType::Cylinder}, {"Cube", platform::PrimitiveType::Cube},
        {"Plane", platform::PrimitiveType::Plane},       {"Quad", platform::PrimitiveType::Quad},
    };
    static constexpr const std::pair<const char*, platform::PrimitiveType>* names = list;
    static constexpr std::size_t count = 6;
};
