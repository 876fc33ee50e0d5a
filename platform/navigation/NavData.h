#pragma once
// A baked navigation mesh (Detour) with its query object. Owned by the surface that baked it; queries run on the
// main thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/Bounds.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

class NavData {
public:
    NavData(dtNavMesh* mesh, Bounds bounds);
    ~NavData();
    NavData(const NavData&) = delete;
    NavData& operator=(const NavData&) = delete;

    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const Bounds& bounds() const { return bounds_; }
    // Unique per bake, so agents notice a re-baked surface.
    int id() const { return id_; }
    int polygonCount() const;
    int tileCount() const;

    // The nearest polygon point within the box of `halfExtents` around `point`; false when there is none.
    bool FindNearest(const float* point, const float* halfExtents, const dtQueryFilter& filter, uint64_t& polyRef,
                     float* nearest) const;

    // An edge of a polygon that no other polygon continues, seen from above: a point p inside the polygon lies
    // `nx * p.x + nz * p.z - offset` from the edge's line, and its foot on the line runs from `from` to `to` along
    // (tx, tz).
    struct Wall {
        float nx, nz, offset;  // the normal into the polygon
        float tx, tz, from, to;
    };
    // The walls of a ground polygon of this mesh (none for a reference that is not one).
    std::span<const Wall> WallsOf(uint64_t polyRef) const;
    // Whether a ground polygon of this mesh is flat: its corners and detail points all at one height, `height`,
    // which every point inside it then has.
    bool FlatHeight(uint64_t polyRef, float& height) const;

private:
    // Each polygon's walls and flat height, worked out once when the mesh is made.
    void IndexPolygons();
    // A polygon's index in firstWall_ and flatHeight_; npos for a reference that is not one.
    std::size_t PolyIndex(uint64_t polyRef) const;

    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    Bounds bounds_;
    int id_;
    // By tile, the index of its first polygon (the next tile's first ends them); by polygon, the index of its first
    // wall in walls_ (the next polygon's first ends them) and its height when flat (NaN otherwise).
    std::vector<uint32_t> tilePolys_, firstWall_;
    std::vector<Wall> walls_;
    std::vector<float> flatHeight_;
};

}  // namespace platform
