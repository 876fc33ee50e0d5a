/*
 * Turns collider shapes into a Detour navigation mesh, using Recast for the voxel work. Build
 * converts the settings to whole cells, measures all input, and splits the ground into one or many
 * square tiles. BuildTile then takes each tile from solid columns and triangles to polygons and
 * packed Detour data, on several threads when there is more than one tile. The threads share the
 * grid, settings and source bounds read-only, and each writes only to its own job. Once they have
 * joined, Build checks the results, sizes the mesh for them and hands the tile data over to it.
 */
#include "platform/navigation/NavBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace platform {

namespace {

// Cell sizes are in world units, the walkable limits and the border in whole cells. Build fills it
// completely, the border last, before a tile starts; after that it must not change, because the
// worker threads read it without a lock.
struct Grid {
    float cs, ch;
    int walkableHeight, walkableClimb, walkableRadius;
    int borderSize;
    float slopeCos;
    float bmin[3], bmax[3];  // bounds of all input, y snapped to the cell height
};

// Bounds are computed once here so that each tile can reject far sources cheaply. The pointer
// refers to the caller's list, which has to stay in place during the bake.
struct Prepared {
    const NavBuildSource* source;
    Vector3 min, max;
};

// Input and result of one BuildTile call. Null `data` with `failed` false means a tile with
// nothing to walk on, which is not an error. `data` belongs to the job until the mesh takes it or
// it is freed.
struct TileJob {
    int tx = 0, tz = 0;
    float bmin[3] = {}, bmax[3] = {};  // the tile's own bounds, without its border
    int width = 0, depth = 0;          // cells, without the border
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    bool failed = false;
};

// Recast's area ids: 0 is "no area"; navigation area a becomes a + 1, and "Not Walkable" becomes 0 (solid but
// never walkable).
unsigned char RecastArea(int area) {
    // Indices out of range also become solid but not walkable. BuildTile takes the added one off
    // again once the polygons exist.
    if (area == 1 || area < 0 || area > 15) return RC_NULL_AREA;
    return static_cast<unsigned char>(area + 1);
}

// Calls fn(ix, iz, cx, cz) for every cell of the heightfield whose centre lies inside [min, max] (x, z); when
// none does (a shape thinner than a cell), for the cell under `centre`.
template <class F>
void ForCells(const rcHeightfield& hf, Vector3 min, Vector3 max, Vector3 centre, F&& fn) {
    auto cellOf = [&](float v, int axis) { return (v - hf.bmin[axis]) / hf.cs; };
    // Rounding around the half cell picks centres, not touched cells: with 0.25 cells from origin
    // 0, a span from 1.0 to 2.0 gives 4 and 8, so cells 4 to 7, whose centres run from 1.125 to
    // 1.875.
    int x0 = std::max(0, int(std::ceil(cellOf(min.x, 0) - 0.5f)));
    int x1 = std::min(hf.width - 1, int(std::floor(cellOf(max.x, 0) - 0.5f)));
    int z0 = std::max(0, int(std::ceil(cellOf(min.z, 2) - 0.5f)));
    int z1 = std::min(hf.height - 1, int(std::floor(cellOf(max.z, 2) - 0.5f)));
    bool any = false;
    // `fn` returns whether it accepted the cell. It stands before `|| any` so that it still runs
    // for the remaining cells after the first hit.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            any = fn(x, z, hf.bmin[0] + (float(x) + 0.5f) * hf.cs, hf.bmin[2] + (float(z) + 0.5f) * hf.cs) || any;
    // Thin shapes would otherwise vanish between cell centres. The extra `true` tells `fn` to skip
    // its own inside test, and the range check leaves out a shape whose centre lies in another
    // tile.
    if (!any) {
        int x = int(std::floor(cellOf(centre.x, 0))), z = int(std::floor(cellOf(centre.z, 2)));
        if (x >= 0 && x < hf.width && z >= 0 && z < hf.height) fn(x, z, centre.x, centre.z, true);
    }
}

// Adds one solid span from y0 to y1, in cells above the grid's floor. Where it merges with a span
// whose top is within walkableClimb, Recast keeps the larger area id.
void AddColumn(rcContext& ctx, rcHeightfield& hf, const Grid& g, int x, int z, float y0, float y1, unsigned char area) {
    float lo = (y0 - hf.bmin[1]) / g.ch, hi = (y1 - hf.bmin[1]) / g.ch;
    int smin = std::max(0, int(std::floor(lo)));
    // With 0.1 cells and a floor at -0.1, a top at 1.0 is cell 11, even if float error makes the
    // quotient 10.9999; rounding down would lose a whole cell there.
    int smax = std::min(RC_SPAN_MAX_HEIGHT, int(std::floor(hi + 0.5f)));  // tops snap to the nearest cell height
    if (smax <= 0 || smin >= RC_SPAN_MAX_HEIGHT) return;
    // A flat shape still gets one cell of thickness, since a span needs its top above its bottom.
    if (smax <= smin) smax = smin + 1;
    rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
              g.walkableClimb);
}

// Triangles of a tilted shape, each marked walkable when its outward face is flat enough.
struct TriangleSoup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Returns the index of the new vertex, which is a third of the float count, less one.
    int Vertex(Vector3 v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return int(verts.size() / 3) - 1;
    }
    // The caller passes the outward direction, so the winding of a, b, c does not matter. Faces
    // that are too steep, or look down, stay in the soup as solid obstacles. One area is added per
    // triangle, as Recast expects.
    void Triangle(int a, int b, int c, Vector3 outward, const Grid& g, unsigned char area) {
        tris.insert(tris.end(), {a, b, c});
        areas.push_back(outward.normalized().y >= g.slopeCos ? area : RC_NULL_AREA);
    }
};

void BoxTriangles(const ColliderShape& s, const Grid& g, unsigned char area, TriangleSoup& out) {
    int corner[8];
    // Bits 0, 1 and 2 of the index choose the positive side of axes 0, 1 and 2: corner 5 is +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 p = s.center;
        p += s.axes[0] * ((i & 1) ? s.halfExtents.x : -s.halfExtents.x);
        p += s.axes[1] * ((i & 2) ? s.halfExtents.y : -s.halfExtents.y);
        p += s.axes[2] * ((i & 4) ? s.halfExtents.z : -s.halfExtents.z);
        corner[i] = out.Vertex(p);
    }
    // Each face by its axis and side: the four corners with that bit fixed.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // For axis 1, side 1: bit 2, u 4, v 1 and base 2 give corners 2, 6, 7, 3, which go
            // round the face in order, so the two triangles share the diagonal from 2 to 7.
            int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
            int base = side ? bit : 0;
            int q[4] = {base, base | u, base | u | v, base | v};
            Vector3 n = s.axes[axis] * (side ? 1.0f : -1.0f);
            out.Triangle(corner[q[0]], corner[q[1]], corner[q[2]], n, g, area);
            out.Triangle(corner[q[0]], corner[q[2]], corner[q[3]], n, g, area);
        }
}

void CapsuleTriangles(const ColliderShape& s, const Grid& g, unsigned char area, TriangleSoup& out) {
    constexpr int kSegments = 12, kRings = 8;  // rings from pole to pole, split at the equator
    Vector3 axis = (s.p1 - s.p0).normalized();
    // When both end points coincide there is no direction to normalise, and any axis will do for
    // what is then a sphere.
    if (axis.sqrMagnitude() < 0.5f) axis = Vector3::up();
    // The helper vector must not be parallel to the axis, or the cross product would vanish; a
    // nearly vertical axis therefore uses right instead of up.
    Vector3 side = std::fabs(axis.y) < 0.9f ? Vector3::Cross(axis, Vector3::up()).normalized()
                                            : Vector3::Cross(axis, Vector3::right()).normalized();
    Vector3 other = Vector3::Cross(axis, side);
    std::vector<int> ring((kRings + 1) * kSegments);
    std::vector<Vector3> pos(ring.size());
    for (int r = 0; r <= kRings; ++r) {
        float phi = Mathf::PI * float(r) / float(kRings);  // 0 at the p1 pole
        // Rings 0 to 4 surround p1 and rings 5 to 8 surround p0, so the band from ring 4 to ring 5
        // bridges the straight part. At both poles all twelve vertices fall on one point.
        Vector3 end = r <= kRings / 2 ? s.p1 : s.p0;
        for (int k = 0; k < kSegments; ++k) {
            float theta = 2.0f * Mathf::PI * float(k) / float(kSegments);
            Vector3 dir = axis * std::cos(phi) + (side * std::cos(theta) + other * std::sin(theta)) * std::sin(phi);
            pos[std::size_t(r * kSegments + k)] = end + dir * s.radius;
            ring[std::size_t(r * kSegments + k)] = out.Vertex(pos[std::size_t(r * kSegments + k)]);
        }
    }
    // The equator ring belongs to p1; add the cylinder between it and a copy on p0 by using ring kRings/2 for the
    // top and kRings/2 + 1 (already on p0) for the next band.
    for (int r = 0; r < kRings; ++r)
        for (int k = 0; k < kSegments; ++k) {
            // The modulo joins the last segment to the first; c and d are the same two corners one
            // ring further on.
            std::size_t a = std::size_t(r * kSegments + k), b = std::size_t(r * kSegments + (k + 1) % kSegments);
            std::size_t c = a + kSegments, d = b + kSegments;
            Vector3 centroid = (pos[a] + pos[b] + pos[c] + pos[d]) * 0.25f;
            Vector3 t = s.p1 - s.p0;
            float len = t.sqrMagnitude();
            // Finds the point of the core segment nearest the quad's centre; the direction from
            // there to the centre is the outward normal, on the caps and the straight side alike.
            // A segment without length uses p0, avoiding a division by zero.
            float u = len > 1e-12f ? std::clamp(Vector3::Dot(centroid - s.p0, t) / len, 0.0f, 1.0f) : 0.0f;
            Vector3 outward = centroid - (s.p0 + t * u);
            out.Triangle(ring[a], ring[b], ring[d], outward, g, area);
            out.Triangle(ring[a], ring[d], ring[c], outward, g, area);
        }
}

// Upright boxes, spheres and upright capsules are written to the heightfield at once as exact
// columns. Tilted shapes only add triangles to `soup`, which the caller must rasterise after the
// last source.
void Rasterise(rcContext& ctx, rcHeightfield& hf, const Grid& g, const NavBuildSource& src, TriangleSoup& soup) {
    const ColliderShape& s = src.shape;
    unsigned char area = RecastArea(src.area);
    Vector3 lo, hi;
    s.GetBounds(lo, hi);
    switch (s.type) {
        case ColliderShape::Type::Box:
            // The absolute value lets an upside-down box count as upright too. Turning about the
            // vertical is allowed, because the cell test below measures along the box's own axes.
            if (std::fabs(s.axes[1].y) > 0.9999f) {
                // Upright: a solid column over every covered cell, the top as walkable as the area says.
                ForCells(hf, lo, hi, s.center, [&](int x, int z, float cx, float cz, bool forced = false) {
                    Vector3 d{cx - s.center.x, 0, cz - s.center.z};
                    if (!forced && (std::fabs(Vector3::Dot(d, s.axes[0])) > s.halfExtents.x ||
                                    std::fabs(Vector3::Dot(d, s.axes[2])) > s.halfExtents.z))
                        return false;
                    float hy = s.halfExtents.y;
                    AddColumn(ctx, hf, g, x, z, s.center.y - hy, s.center.y + hy, area);
                    return true;
                });
                return;
            }
            BoxTriangles(s, g, area, soup);
            return;
        case ColliderShape::Type::Sphere:
        case ColliderShape::Type::Capsule: {
            bool upright = s.type == ColliderShape::Type::Sphere ||
                           (std::fabs(s.p1.x - s.p0.x) < 1e-5f && std::fabs(s.p1.z - s.p0.z) < 1e-5f);
            if (!upright) {
                CapsuleTriangles(s, g, area, soup);
                return;
            }
            float yLow = std::min(s.p0.y, s.p1.y), yHigh = std::max(s.p0.y, s.p1.y);
            ForCells(hf, lo, hi, s.center, [&](int x, int z, float cx, float cz, bool forced = false) {
                float d2 = (cx - s.center.x) * (cx - s.center.x) + (cz - s.center.z) * (cz - s.center.z);
                if (d2 > s.radius * s.radius) {
                    if (!forced) return false;
                    d2 = 0;
                }
                // Half the height of the sphere above this cell: radius 0.5 at distance 0.3 gives
                // 0.4. An upright capsule adds it above its upper end and below its lower one.
                float h = std::sqrt(s.radius * s.radius - d2);
                AddColumn(ctx, hf, g, x, z, yLow - h, yHigh + h, area);
                return true;
            });
            return;
        }
    }
}

// Erosion by one cell towards all eight neighbours. Recast's own erosion measures a chamfer distance under which
// a diagonal neighbour lies farther than one cell, so with cells as large as the agent's radius it would let the
// agent graze obstacle corners; a cell next to an obstacle, even diagonally, is within the radius of it.
void ErodeOneCell(rcCompactHeightfield& chf, std::vector<unsigned char>& edge) {
    // Cells are marked first and cleared in a second pass; clearing at once would make their
    // neighbours look like edges too and eat further than one cell.
    edge.assign(std::size_t(chf.spanCount), 0);
    const int w = chf.width, h = chf.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            for (int i = int(c.index), end = int(c.index + c.count); i < end; ++i) {
                if (chf.areas[i] == RC_NULL_AREA) continue;
                const rcCompactSpan& s = chf.spans[i];
                bool near = false;
                for (int dir = 0; dir < 4 && !near; ++dir) {
                    // No connection means a wall, a drop higher than a step, or the end of the
                    // grid, and each counts as an edge.
                    if (rcGetCon(s, dir) == RC_NOT_CONNECTED) {
                        near = true;
                        break;
                    }
                    int ax = x + rcGetDirOffsetX(dir), ay = y + rcGetDirOffsetY(dir);
                    // A connection is an offset into the neighbour column's spans, so adding the
                    // column's first index gives the span itself.
                    int ai = int(chf.cells[ax + ay * w].index) + rcGetCon(s, dir);
                    if (chf.areas[ai] == RC_NULL_AREA) {
                        near = true;
                        break;
                    }
                    const rcCompactSpan& as = chf.spans[ai];
                    // One step in `dir` and one in the next direction reach a diagonal neighbour;
                    // the four values of `dir` cover all four diagonals.
                    int d2 = (dir + 1) & 3;
                    if (rcGetCon(as, d2) == RC_NOT_CONNECTED) {
                        near = true;
                        break;
                    }
                    int bx = ax + rcGetDirOffsetX(d2), by = ay + rcGetDirOffsetY(d2);
                    int bi = int(chf.cells[bx + by * w].index) + rcGetCon(as, d2);
                    near = chf.areas[bi] == RC_NULL_AREA;
                }
                edge[std::size_t(i)] = near;
            }
        }
    for (int i = 0; i < chf.spanCount; ++i)
        if (edge[std::size_t(i)]) chf.areas[i] = RC_NULL_AREA;
}

// Runs on several threads at once, so it allocates its own Recast objects and writes only to
// `job`. Every exit after the allocation goes through `cleanup`.
void BuildTile(const Grid& g, const NavBuildSettings& settings, const std::vector<Prepared>& sources, TileJob& job) {
    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    const int border = g.borderSize;
    const float pad = float(border) * g.cs;
    // The border widens the tile in x and z only. The vertical range is that of the whole bake, so
    // equal heights have equal cell numbers in every tile.
    float bmin[3] = {job.bmin[0] - pad, g.bmin[1], job.bmin[2] - pad};
    float bmax[3] = {job.bmax[0] + pad, g.bmax[1], job.bmax[2] + pad};
    const int w = job.width + 2 * border, d = job.depth + 2 * border;

    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    // Early exits reach this with some pointers still null, which Recast's free functions accept.
    auto cleanup = [&] {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
    };
    if (!hf || !rcCreateHeightfield(&ctx, *hf, w, d, bmin, bmax, g.cs, g.ch)) {
        job.failed = true;
        cleanup();
        return;
    }
    TriangleSoup soup;
    bool any = false;
    for (const Prepared& p : sources) {
        // Compared with the bounds including the border, so that geometry just outside the tile
        // still shapes its edge.
        if (p.max.x < bmin[0] || p.min.x > bmax[0] || p.max.z < bmin[2] || p.min.z > bmax[2]) continue;
        Rasterise(ctx, *hf, g, *p.source, soup);
        any = true;
    }
    if (!soup.tris.empty())
        rcRasterizeTriangles(&ctx, soup.verts.data(), int(soup.verts.size() / 3), soup.tris.data(), soup.areas.data(),
                             int(soup.areas.size()), *hf, g.walkableClimb);
    if (!any) {
        cleanup();
        return;  // an empty tile: nothing to walk on
    }
    // No ledge filter: drops higher than a step leave their spans unconnected, and erosion keeps the agent's
    // radius from them anyway; the filter would take one more cell off every edge.
    rcFilterLowHangingWalkableObstacles(&ctx, g.walkableClimb, *hf);
    // Has to follow the low-obstacle filter, which can make spans walkable again without looking
    // at the headroom above them.
    rcFilterWalkableLowHeightSpans(&ctx, g.walkableHeight, *hf);

    chf = rcAllocCompactHeightfield();
    cset = rcAllocContourSet();
    pmesh = rcAllocPolyMesh();
    // The area becomes a cell count: 1.0 with 0.25 cells gives 16. Regions smaller than ten times
    // that, here 160 cells, are merged into neighbours where possible.
    int minRegion = std::max(1, int(settings.minRegionArea / (g.cs * g.cs)));
    std::vector<unsigned char> scratch;
    // Radius 0 leaves the area alone, 1 uses the stricter erosion above, and larger radii use
    // Recast's.
    auto erode = [&] {
        if (g.walkableRadius == 1) {
            ErodeOneCell(*chf, scratch);
            return true;
        }
        return g.walkableRadius == 0 || rcErodeWalkableArea(&ctx, g.walkableRadius, *chf);
    };
    // The order is fixed, as each step reads the result of the one before, and the first failure
    // skips the rest. Monotone regions need no distance field. With 0.25 cells, contours may stray
    // 1.2 cells from the raw edge, and wall edges are split at 48 cells.
    if (!chf || !cset || !pmesh || !rcBuildCompactHeightfield(&ctx, g.walkableHeight, g.walkableClimb, *hf, *chf) ||
        !erode() || !rcBuildRegionsMonotone(&ctx, *chf, border, minRegion, minRegion * 10) ||
        !rcBuildContours(&ctx, *chf, std::clamp(0.3f / g.cs, 0.5f, 1.3f), int(12.0f / g.cs), *cset,
                         RC_CONTOUR_TESS_WALL_EDGES) ||
        !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) {
        job.failed = true;
        cleanup();
        return;
    }
    // No polygons is a valid empty tile, but too many vertices is a failure, because polygons
    // store vertex indices in 16 bits.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) {
        job.failed = pmesh->nverts >= 0xffff;
        cleanup();
        return;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        unsigned char a = pmesh->areas[i];
        // Polygons grow only from walkable cells, so the id is at least 1 and cannot wrap. Id 4
        // becomes area 3 with flag 8: one bit per area, for query filters to test.
        pmesh->areas[i] = static_cast<unsigned char>(a - 1);  // back to the navigation area index
        pmesh->flags[i] = static_cast<unsigned short>(1u << (a - 1));
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    // Detour takes these three in world units, unlike the cell counts given to Recast.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    params.tileX = job.tx;
    // Detour's second tile axis runs along world z.
    params.tileY = job.tz;
    params.tileLayer = 0;
    // These bounds no longer include the border, which Recast removed while building the contours.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = g.cs;
    params.ch = g.ch;
    params.buildBvTree = true;
    job.polys = pmesh->npolys;
    // Detour allocates the data, so it must be released with dtFree, or by the mesh that takes it.
    // The Recast objects are not needed afterwards.
    if (!dtCreateNavMeshData(&params, &job.data, &job.size)) job.failed = true;
    cleanup();
}

// Smallest power of two not below `v`: 5 gives 8, while 0 and 1 give 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up, so it is exact for the powers of two it is given here: 8 gives 3.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// Returns null on failure and puts the reason in `error`, if one was passed. One failed tile fails
// the whole bake.
std::unique_ptr<NavData> NavBuilder::Build(const NavBuildSettings& settings, const std::vector<NavBuildSource>& sources,
                                           std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<NavData> {
        if (error) *error = why;
        return nullptr;
    };
    if (sources.empty()) return fail("no geometry to bake");
    Grid g{};
    // The lower limits keep the divisions by cell size below away from zero.
    g.cs = std::max(settings.voxelSize, 0.01f);
    g.ch = std::max(settings.voxelHeight, 0.01f);
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has. The defaults give 20, 4 and 2 cells. Recast needs a height of at least 3.
    g.walkableHeight = std::max(3, int(std::ceil(settings.agentHeight / g.ch)));
    g.walkableClimb = std::max(0, int(std::floor(settings.agentClimb / g.ch)));
    g.walkableRadius = std::max(0, int(std::ceil(settings.agentRadius / g.cs)));
    // The small slack lets a face exactly at the limit pass in spite of rounding.
    g.slopeCos = std::cos(std::clamp(settings.agentSlope, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;

    std::vector<Prepared> prepared;
    prepared.reserve(sources.size());
    // Starting inside out makes the first source set both bounds.
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
    for (const NavBuildSource& s : sources) {
        Prepared p{&s, {}, {}};
        s.shape.GetBounds(p.min, p.max);
        lo = Vector3::Min(lo, p.min);
        hi = Vector3::Max(hi, p.max);
        prepared.push_back(p);
    }
    // Heights snap to the cell height from a common origin, so the tops of resting boxes stay exact and tiles
    // agree along their seams.
    g.bmin[0] = lo.x;
    // The extra cell below keeps the lowest surface above cell 0: a flat shape at the very bottom
    // would otherwise have its top at 0, and AddColumn would drop it.
    g.bmin[1] = std::floor(lo.y / g.ch) * g.ch - g.ch;
    g.bmin[2] = lo.z;
    g.bmax[0] = hi.x;
    // Leaves room for an agent standing on the highest surface.
    g.bmax[1] = hi.y + settings.agentHeight + g.ch;
    g.bmax[2] = hi.z;
    // Recast stores span heights in a limited number of bits, so a taller grid needs a larger
    // voxelHeight.
    if ((g.bmax[1] - g.bmin[1]) / g.ch >= float(RC_SPAN_MAX_HEIGHT))
        return fail("geometry too tall for the cell height");

    int gridW = std::max(1, int(std::ceil((hi.x - lo.x) / g.cs)));
    int gridD = std::max(1, int(std::ceil((hi.z - lo.z) / g.cs)));
    int tileSize = std::clamp(settings.tileSize, 16, 1024);
    std::vector<TileJob> jobs;
    float tileWorld;
    if (gridW <= tileSize && gridD <= tileSize) {
        g.borderSize = 0;  // one tile: nothing to stitch
        TileJob job;
        job.width = gridW;
        job.depth = gridD;
        job.bmin[0] = lo.x;
        job.bmin[2] = lo.z;
        job.bmax[0] = lo.x + float(gridW) * g.cs;
        job.bmax[2] = lo.z + float(gridD) * g.cs;
        jobs.push_back(job);
        // The mesh's tiles are set up as squares, so the longer side counts.
        tileWorld = float(std::max(gridW, gridD)) * g.cs;
    } else {
        // Erosion also eats inwards from the artificial edge of the grid. The border takes that
        // loss and is then cut off, leaving the tile itself untouched.
        g.borderSize = g.walkableRadius + 3;  // tiles see their neighbours' edges, so seams match
        tileWorld = float(tileSize) * g.cs;
        // Division rounding up: 300 cells in tiles of 128 make 3. The last tiles keep their full
        // size and reach past the input.
        int tw = (gridW + tileSize - 1) / tileSize, td = (gridD + tileSize - 1) / tileSize;
        for (int z = 0; z < td; ++z)
            for (int x = 0; x < tw; ++x) {
                TileJob job;
                job.tx = x;
                job.tz = z;
                job.width = job.depth = tileSize;
                job.bmin[0] = lo.x + float(x) * tileWorld;
                job.bmin[2] = lo.z + float(z) * tileWorld;
                job.bmax[0] = job.bmin[0] + tileWorld;
                job.bmax[2] = job.bmin[2] + tileWorld;
                jobs.push_back(job);
            }
    }

    if (jobs.size() == 1) {
        BuildTile(g, settings, prepared, jobs[0]);
    } else {
        // hardware_concurrency may return 0 when the count is unknown.
        unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        unsigned threads = std::min<unsigned>({unsigned(std::max(1, settings.maxThreads)), hw, unsigned(jobs.size())});
        // Each fetch hands out an index once, so no two threads get the same job, and a slow tile
        // does not hold up the others. `jobs` must not grow while they run.
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) BuildTile(g, settings, prepared, jobs[i]);
        };
        std::vector<std::thread> pool;
        // Counts from 1 because the calling thread is the first worker.
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        work();  // the calling thread takes tiles too
        // The results may be read only after all threads have ended.
        for (auto& t : pool) t.join();
    }

    int maxPolys = 1, tiles = 0;
    bool failed = false;
    for (const TileJob& j : jobs) {
        failed = failed || j.failed;
        if (j.data) {
            maxPolys = std::max(maxPolys, j.polys);
            ++tiles;
        }
    }
    // For failures before the mesh owns the data; empty jobs hold null, which dtFree accepts.
    auto freeAll = [&] {
        for (TileJob& j : jobs) {
            dtFree(j.data);
            j.data = nullptr;
        }
    };
    if (failed) {
        freeAll();
        return fail("Recast failed to build a tile");
    }
    if (tiles == 0) return fail("nothing walkable in the collected geometry");

    // The origin must be the corner the tiles were laid out from, since Detour finds a tile from a
    // position by dividing by the tile size.
    dtNavMeshParams params{};
    params.orig[0] = g.bmin[0];
    params.orig[1] = g.bmin[1];
    params.orig[2] = g.bmin[2];
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = int(NextPow2(unsigned(jobs.size())));
    params.maxPolys = int(NextPow2(unsigned(maxPolys)));
    // A reference holds tile, polygon and a salt that exposes stale references, and Detour insists
    // on 10 bits for the salt, leaving 22. Ten tiles of up to 1000 polygons need 4 + 10 = 14.
    if (Log2(unsigned(params.maxTiles)) + Log2(unsigned(params.maxPolys)) > 22) {
        freeAll();
        return fail("too many tiles and polygons for 32-bit polygon references");
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        freeAll();
        return fail("Detour could not set up the mesh");
    }
    for (TileJob& j : jobs) {
        if (!j.data) continue;
        // With this flag the mesh frees the data itself, but only if it accepted the tile; a
        // refused one still belongs to this code.
        if (dtStatusFailed(mesh->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(j.data);
        j.data = nullptr;  // owned by the mesh now (or freed)
    }
    // The bounds are those of the input geometry, without the added headroom.
    return std::make_unique<NavData>(mesh, Bounds::FromMinMax(lo, hi));
}

}  // namespace platform
