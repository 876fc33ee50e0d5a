/*
 * Owns a finished Detour mesh and a query on it, and answers questions about single polygons from
 * tables worked out once. The constructor runs IndexPolygons, which numbers the polygons of all
 * tiles in one running count; PolyIndex turns a Detour reference into that number, and WallsOf and
 * FlatHeight read the tables with it. Nothing refreshes the tables later, so tiles must not be
 * added to or removed from the mesh afterwards.
 */
#include "platform/navigation/NavData.h"

#include <atomic>
#include <cmath>
#include <limits>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace platform {

namespace {
// Counts from 1, since NavigationWorld takes an agent's dataId_ of 0 as no mesh. Atomic because
// surfaces bake on worker threads, possibly several at once.
std::atomic<int> g_nextId{1};  // process-wide by nature: ids only need to differ between bakes
}

NavData::NavData(dtNavMesh* mesh, Bounds bounds)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), bounds_(bounds), id_(g_nextId++) {
    query_->init(mesh_, 4096);
    IndexPolygons();
}

void NavData::IndexPolygons() {
    const dtNavMesh* m = mesh_;
    // One entry more than there are tiles, so that a tile's end is the next entry: tiles of 3, 0
    // and 2 polygons give 0, 3, 3, 5.
    tilePolys_.assign(std::size_t(m->getMaxTiles()) + 1, 0);
    firstWall_.clear();
    walls_.clear();
    flatHeight_.clear();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        // Set before empty slots are skipped, so that such a slot gets an empty range.
        tilePolys_[std::size_t(i)] = uint32_t(firstWall_.size());
        const dtMeshTile* tile = m->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            firstWall_.push_back(uint32_t(walls_.size()));
            flatHeight_.push_back(std::numeric_limits<float>::quiet_NaN());
            const dtPoly& poly = tile->polys[p];
            // Polygons of other types keep their place in the count, without walls or a height, so
            // that later indices still match Detour's.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const int n = poly.vertCount;
            // Flat: Detour's height of any point inside is then this one, from the detail triangle under it and
            // from the edge it falls back on alike.
            if (tile->detailMeshes) {
                const float y = tile->verts[3 * poly.verts[0] + 1];
                bool flat = true;
                for (int v = 1; v < n && flat; ++v) flat = tile->verts[3 * poly.verts[v] + 1] == y;
                const dtPolyDetail& detail = tile->detailMeshes[p];
                for (unsigned j = 0; j < detail.vertCount && flat; ++j)
                    flat = tile->detailVerts[3 * (detail.vertBase + j) + 1] == y;
                if (flat) flatHeight_.back() = y;
            }
            float cx = 0, cz = 0;
            for (int v = 0; v < n; ++v) {
                cx += tile->verts[3 * poly.verts[v]];
                cz += tile->verts[3 * poly.verts[v] + 2];
            }
            cx /= float(n);
            cz /= float(n);
            for (int e = 0; e < n; ++e) {
                // Tested first because a border edge's value is non-zero too and would pass for a
                // shared edge below.
                if (poly.neis[e] & DT_EXT_LINK) {
                    // An edge on a tile's border is open where a link crosses it.
                    bool linked = false;
                    for (unsigned k = poly.firstLink; k != DT_NULL_LINK && !linked; k = tile->links[k].next)
                        linked = tile->links[k].edge == e;
                    if (linked) continue;
                } else if (poly.neis[e]) {
                    continue;  // shared with another polygon of the tile
                }
                const float* a = tile->verts + 3 * poly.verts[e];
                const float* b = tile->verts + 3 * poly.verts[(e + 1) % n];
                const float ex = b[0] - a[0], ez = b[2] - a[2];
                const float len = std::sqrt(ex * ex + ez * ez);
                if (len < 1e-4f) continue;
                Wall w;
                w.tx = ex / len;
                w.tz = ez / len;
                // Across the edge, towards the inside: the polygon is convex, so its centre lies inside.
                w.nx = -w.tz;
                w.nz = w.tx;
                // The edge (0, 3) to (4, 3) with centre (2, 1) first gets the normal (0, 1); the
                // product is -2, so it turns to (0, -1). The offset is then -3, from 0 and to 4,
                // and the centre lies 2 from the line.
                if ((cx - a[0]) * w.nx + (cz - a[2]) * w.nz < 0) {
                    w.nx = -w.nx;
                    w.nz = -w.nz;
                }
                w.offset = w.nx * a[0] + w.nz * a[2];
                w.from = w.tx * a[0] + w.tz * a[2];
                w.to = w.tx * b[0] + w.tz * b[2];
                walls_.push_back(w);
            }
        }
    }
    tilePolys_.back() = uint32_t(firstWall_.size());
    // Closes the last polygon's walls, so that WallsOf may read entry i + 1 for any valid i.
    firstWall_.push_back(uint32_t(walls_.size()));
}

std::size_t NavData::PolyIndex(uint64_t polyRef) const {
    constexpr std::size_t npos = ~std::size_t(0);
    unsigned salt = 0, it = 0, ip = 0;
    if (!polyRef) return npos;
    mesh_->decodePolyId(static_cast<dtPolyRef>(polyRef), salt, it, ip);
    if (it + 1 >= tilePolys_.size()) return npos;
    const std::size_t i = std::size_t(tilePolys_[it]) + ip;
    // A polygon number past its tile's end would otherwise land among the next tile's polygons.
    return i < tilePolys_[it + 1] ? i : npos;
}

std::span<const NavData::Wall> NavData::WallsOf(uint64_t polyRef) const {
    const std::size_t i = PolyIndex(polyRef);
    // npos is the largest size_t, so this one comparison catches it as well.
    if (i >= flatHeight_.size()) return {};
    return {walls_.data() + firstWall_[i], walls_.data() + firstWall_[i + 1]};
}

bool NavData::FlatHeight(uint64_t polyRef, float& height) const {
    const std::size_t i = PolyIndex(polyRef);
    if (i >= flatHeight_.size() || std::isnan(flatHeight_[i])) return false;
    height = flatHeight_[i];
    return true;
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
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // checked; polyRef is left alone on failure.
    if (dtStatusFailed(query_->findNearestPoly(point, halfExtents, &filter, &ref, nearest)) || !ref) return false;
    polyRef = ref;
    return true;
}

}  // namespace platform
