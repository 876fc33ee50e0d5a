#pragma once
// A baked navigation mesh (Detour) with its query object. Owned by the surface that baked it; queries run on the
// main thread.
#include <cstdint>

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

private:
    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    Bounds bounds_;
    int id_;
};

}  // namespace platform
