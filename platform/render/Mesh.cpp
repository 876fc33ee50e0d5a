/*
 * Generates the built-in primitive shapes and checks meshes that come from content. BuildPrimitive
 * empties the geometry and hands a Builder to one of the shape functions, which size the
 * sub-meshes first and then emit quads and triangles through it. A content mesh may name a
 * primitive instead of listing vertices, and OnLoaded then fills in the geometry. Validate
 * describes the first problem it finds, and the validator registered at the end collects these
 * messages for the content database.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/ContentDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderState.h"

namespace platform {

namespace {

// Emits flat-shaded geometry: every face has its own vertices, wound so that cross(b - a, c - a) points along
// `outward` (clockwise seen from outside, the engine's front faces).
struct Builder {
    Mesh& mesh;
    // Index of the sub-mesh that receives triangles; the shape function must have resized
    // subMeshes beyond it before emitting.
    int subMesh = 0;

    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
        Vector3 n = Vector3::Cross(b - a, c - a);
        // The cross product's length is twice the triangle's area, so this drops triangles whose
        // doubled area is below 1e-6, which have no dependable normal.
        if (n.sqrMagnitude() < 1e-12f) return;  // degenerate (a pole of the sphere)
        // Callers may list corners in either order; a normal facing against `outward` is turned
        // round by swapping two corners.
        if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
        n = Vector3::Cross(b - a, c - a).normalized();
        // Indexes count from the vertices already present: with 6 stored, this face uses 6, 7 and
        // 8.
        auto base = static_cast<int>(mesh.vertices.size());
        for (Vector3 p : {a, b, c}) {
            mesh.vertices.push_back(p);
            mesh.normals.push_back(n);
        }
        auto& tris = mesh.subMeshes[static_cast<std::size_t>(subMesh)].triangles;
        tris.insert(tris.end(), {base, base + 1, base + 2});
    }
    // a, b, c, d go round the quad's edge.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
        // Splits along the diagonal a-c, so a quad adds six vertices. Where two neighbouring
        // corners meet at a sphere's pole, one half is degenerate and dropped while the other
        // still closes the surface.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
};

Vector3 OnSphere(float radius, float theta, float phi, float yOffset = 0) {
    // theta: angle from the top pole (0..pi), phi: around the y axis.
    return {radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta) + yOffset,
            radius * std::sin(theta) * std::sin(phi)};
}

void BuildCube(Builder& b) {
    // The top face has sub-mesh 0 to itself and the other five faces share sub-mesh 1, so the top
    // can be given a look of its own. That makes 2 and 10 triangles.
    b.mesh.subMeshes.resize(2);
    const float h = 0.5f;
    b.subMesh = 0;
    b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, Vector3::up());
    b.subMesh = 1;
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, Vector3::down());
    b.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, Vector3::forward());
    b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, Vector3::back());
    b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, Vector3::right());
    b.Quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, Vector3::left());
}

constexpr int kSegments = 12;  // around the y axis: low-poly, as the game's look asks
constexpr int kRings = 8;      // pole to pole of the sphere

// Emits one ring of quads between two angles from the top pole. `centre` must be the centre of the
// sphere after yOffset is applied, since the direction from it to each quad's middle decides which
// side faces out.
void BuildSphereBand(Builder& b, float radius, float theta0, float theta1, float yOffset, Vector3 centre) {
    for (int s = 0; s < kSegments; ++s) {
        float p0 = 2 * Mathf::PI * s / kSegments, p1 = 2 * Mathf::PI * (s + 1) / kSegments;
        Vector3 a = OnSphere(radius, theta0, p0, yOffset), bb = OnSphere(radius, theta0, p1, yOffset);
        Vector3 c = OnSphere(radius, theta1, p1, yOffset), d = OnSphere(radius, theta1, p0, yOffset);
        Vector3 mid = (a + bb + c + d) / 4;
        b.Quad(a, bb, c, d, mid - centre);
    }
}

void BuildSphere(Builder& b) {
    b.mesh.subMeshes.resize(1);
    // Each ring spans 180 / 8 = 22.5 degrees. Of the 8 * 12 * 2 = 192 triangles, the 12 at each
    // pole collapse, which leaves 168.
    for (int r = 0; r < kRings; ++r)
        BuildSphereBand(b, 0.5f, Mathf::PI * r / kRings, Mathf::PI * (r + 1) / kRings, 0, Vector3::zero());
}

// Builds only the side wall, open at both ends; the cylinder adds flat caps and the capsule adds
// domes.
void BuildTube(Builder& b, float radius, float y0, float y1) {
    for (int s = 0; s < kSegments; ++s) {
        float p0 = 2 * Mathf::PI * s / kSegments, p1 = 2 * Mathf::PI * (s + 1) / kSegments;
        Vector3 a{radius * std::cos(p0), y0, radius * std::sin(p0)},
            c{radius * std::cos(p1), y1, radius * std::sin(p1)};
        Vector3 bb{c.x, y0, c.z}, d{a.x, y1, a.z};
        // The middle of the segment with y left at 0, so the wall faces straight away from the
        // axis whatever the heights.
        Vector3 out{(a.x + c.x) / 2, 0, (a.z + c.z) / 2};
        b.Quad(a, bb, c, d, out);
    }
}

void BuildCylinder(Builder& b) {
    b.mesh.subMeshes.resize(1);
    const float r = 0.5f;
    BuildTube(b, r, -1, 1);
    // Each cap is a fan of 12 triangles round its centre. The centre point doubles as the outward
    // direction, up at y = 1 and down at y = -1, which works because neither cap lies at y = 0.
    for (float y : {-1.0f, 1.0f})
        for (int s = 0; s < kSegments; ++s) {
            float p0 = 2 * Mathf::PI * s / kSegments, p1 = 2 * Mathf::PI * (s + 1) / kSegments;
            b.Triangle({0, y, 0}, {r * std::cos(p0), y, r * std::sin(p0)}, {r * std::cos(p1), y, r * std::sin(p1)},
                       {0, y, 0});
        }
}

// A tube of height 1 with a half sphere of radius 0.5 on each end, so the whole is 2 high, like
// the cylinder.
void BuildCapsule(Builder& b) {
    b.mesh.subMeshes.resize(1);
    const float r = 0.5f;
    BuildTube(b, r, -0.5f, 0.5f);
    const int half = kRings / 2;
    for (int i = 0; i < half; ++i) {
        // Four bands of 22.5 degrees run from the pole to the equator. The lower dome mirrors the
        // angles: 0 to 22.5 above becomes 157.5 to 180 below.
        float t0 = (Mathf::PI / 2) * i / half, t1 = (Mathf::PI / 2) * (i + 1) / half;
        BuildSphereBand(b, r, t0, t1, 0.5f, {0, 0.5f, 0});
        BuildSphereBand(b, r, Mathf::PI - t1, Mathf::PI - t0, -0.5f, {0, -0.5f, 0});
    }
}

void BuildPlane(Builder& b) {
    b.mesh.subMeshes.resize(1);
    // A 10 x 10 square made of two triangles, facing up only.
    b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, Vector3::up());
}

void BuildQuad(Builder& b) {
    b.mesh.subMeshes.resize(1);
    // Faces -z, towards a viewer who looks along +z.
    b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, Vector3::back());
}

}  // namespace

void Mesh::GetBounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = Vector3::zero();
        return;
    }
    // Starts from a real vertex, because starting from zero would stretch the box to the origin
    // for a mesh that lies away from it.
    min = max = vertices[0];
    for (const Vector3& v : vertices) {
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
}

// Returns an empty string when no problem is found.
std::string Mesh::Validate() const {
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        const auto& tris = subMeshes[s].triangles;
        // Three indexes make a triangle, so 7 would leave one over.
        if (tris.size() % 3 != 0)
            return "sub-mesh " + std::to_string(s) + " has " + std::to_string(tris.size()) +
                   " triangle indexes, not a multiple of 3";
        for (int index : tris)
            if (index < 0 || index >= vertexCount())
                return "sub-mesh " + std::to_string(s) + " refers to vertex " + std::to_string(index) + " of " +
                       std::to_string(vertexCount());
    }
    if (!normals.empty() && normals.size() != vertices.size())
        return std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) + " vertices";
    for (const BlendShape& shape : blendShapes)
        if (shape.deltaVertices.size() > vertices.size())
            return "blend shape '" + shape.name + "' has more deltas than the mesh has vertices";
    PrimitiveType type;
    if (!primitive.empty() && !TryParsePrimitive(primitive, type)) return "unknown primitive '" + primitive + "'";
    return {};
}

void Mesh::BuildPrimitive(PrimitiveType type, Mesh& out) {
    // Only geometry is emptied; blend shapes stay as they are.
    out.vertices.clear();
    out.normals.clear();
    out.subMeshes.clear();
    out.primitive = PrimitiveName(type);
    Builder b{out};
    switch (type) {
        case PrimitiveType::Cube:
            BuildCube(b);
            break;
        case PrimitiveType::Sphere:
            BuildSphere(b);
            break;
        case PrimitiveType::Cylinder:
            BuildCylinder(b);
            break;
        case PrimitiveType::Capsule:
            BuildCapsule(b);
            break;
        case PrimitiveType::Plane:
            BuildPlane(b);
            break;
        case PrimitiveType::Quad:
            BuildQuad(b);
            break;
    }
}

const Mesh& Mesh::GetPrimitive(PrimitiveType type) { return RenderState::Current().Primitive(type); }

const char* Mesh::PrimitiveName(PrimitiveType type) {
    for (const auto& [name, value] : EnumNames<PrimitiveType>::list)
        if (value == type) return name;
    // A value missing from the name table falls back to the cube's name, so the result is never
    // null.
    return "Cube";
}

// The match is exact, including case, and `out` is written only on success.
bool Mesh::TryParsePrimitive(std::string_view name, PrimitiveType& out) {
    for (const auto& [n, value] : EnumNames<PrimitiveType>::list)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

void Mesh::OnLoaded() {
    PrimitiveType type;
    // Listed vertices take precedence over the primitive's name. An unknown name leaves the mesh
    // empty here and is reported by Validate.
    if (vertices.empty() && !primitive.empty() && TryParsePrimitive(primitive, type)) {
        std::vector<BlendShape> shapes = std::move(blendShapes);
        BuildPrimitive(type, *this);
        blendShapes = std::move(shapes);
    }
}

}  // namespace platform

DUNMERE_RECORD(platform::SubMesh, FIELD(triangles));
DUNMERE_RECORD(platform::BlendShape, FIELD(name), FIELD(deltaVertices));
DUNMERE_ASSET(platform::Mesh, FIELD(vertices), FIELD(normals), FIELD(subMeshes), FIELD(blendShapes), FIELD(primitive));

namespace {
// The initialiser registers the check during static initialisation. Since Validate stops at its
// first problem, a mesh adds at most one message per run, and further faults show up once that one
// is corrected.
const bool kMeshValidator = platform::ContentDatabase::AddValidator(
    "meshes", [](const platform::ContentDatabase& db, std::vector<std::string>& errors) {
        for (const platform::Mesh* mesh : db.All<platform::Mesh>())
            if (std::string problem = mesh->Validate(); !problem.empty())
                errors.push_back("mesh '" + mesh->name() + "': " + problem);
    });
}  // namespace
