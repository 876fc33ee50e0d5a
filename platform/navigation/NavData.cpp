#include "platform/navigation/NavData.h"

#include <atomic>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace platform {

namespace {
std::atomic<int> g_nextId{1};  // process-wide by nature: ids only need to differ between bakes
}

NavData::NavData(dtNavMesh* mesh, Bounds bounds)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), bounds_(bounds), id_(g_nextId++) {
    query_->init(mesh_, 4096);
}

NavData::~NavData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

int NavData::polygonCount() const {
    int count = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) count += t->header->polyCount;
    return count;
}

int NavData::tileCount() const {
    int count = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++count;
    return count;
}

bool NavData::FindNearest(const float* point, const float* halfExtents, const dtQueryFilter& filter, uint64_t& polyRef,
                          float* nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(point, halfExtents, &filter, &ref, nearest)) || !ref) return false;
    polyRef = ref;
    return true;
}

}  // namespace platform
