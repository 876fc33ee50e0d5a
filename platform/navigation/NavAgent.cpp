#include "platform/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavData.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

namespace {

constexpr int kMaxPath = 256;  // polygons in a planned path
// Corners that steering looks at. The first one Detour finds is the agent's own position, which it drops, so one
// is never enough.
constexpr int kCornersNear = 3;
// Corners looked up every frame the agent moves: string-pulling stops after these, so its cost stays small however
// long the path is.
constexpr int kCornersKept = 4;
// Corners of the whole path, looked up when it is planned: the remaining distance beyond the near corners.
constexpr int kCornersFar = 16;
// An agent walking at its next corner keeps its corners (the shortest path from a point on the shortest path is the
// rest of it) while it stays within kCornerDrift of the line it set out on, for at most kCornersKeptFrames frames.
// Avoidance and turning bend the walk. In a dense crowd walkers are pushed aside by more than a few centimetres
// often enough to look their corners up twice as often as walkers on their own; a fifth of a metre off its line, a
// walker still heads for the same corner (a step that runs into an edge slides along it). Anything more looks them
// up again.
constexpr int kCornersKeptFrames = 30;
constexpr float kCornerDrift = 0.2f;  // world units
constexpr float kRetargetRange = 2;   // world units: a destination moved less than this slides the path's end

NavigationWorld& World() { return EngineContext::Current().Get<NavigationWorld>(); }

constexpr int kMaxVisited = 16;  // polygons a step's walk along the surface reports

// Detour's walk along the surface from `from` (on polygon `start`) towards `to`: where it ends and the polygons it
// crossed (as many as kMaxVisited); `within`, when asked for, tells that it ended inside `start`. A step that ends
// inside the polygon it starts on (nearly every step) crosses nothing and ends at `to`, which is told here without
// setting up the walk's search, as the walk's own first test would tell it.
bool MoveAlongSurface(const dtNavMeshQuery& query, dtPolyRef start, const float* from, const float* to,
                      const dtQueryFilter* filter, float* result, dtPolyRef* visited, int& nvisited,
                      bool* within = nullptr) {
    if (within) *within = false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtVisfinite(from) && dtVisfinite(to) &&
        dtStatusSucceed(query.getAttachedNavMesh()->getTileAndPolyByRef(start, &tile, &poly))) {
        float verts[DT_VERTS_PER_POLYGON * 3];
        const int n = poly->vertCount;
        for (int i = 0; i < n; ++i) dtVcopy(verts + 3 * i, tile->verts + 3 * poly->verts[i]);
        if (dtPointInPolygon(to, verts, n)) {
            dtVcopy(result, to);
            visited[0] = start;
            nvisited = 1;
            if (within) *within = true;
            return true;
        }
    }
    nvisited = 0;
    return dtStatusSucceed(query.moveAlongSurface(start, from, to, filter, result, visited, &nvisited, kMaxVisited));
}

// Detour's height of the surface at `pos` on polygon `poly` (`h` unchanged when it finds none); `within` tells that
// pos is inside the polygon, where a flat polygon's height needs no search of its detail triangles.
float PolyHeight(const NavData& mesh, dtPolyRef poly, const float* pos, bool within, float h) {
    if (within && mesh.FlatHeight(poly, h)) return h;
    mesh.query()->getPolyHeight(poly, pos, &h);
    return h;
}

// An agent's planned path as the polygons from the one it stands on to the one of its destination, with its position
// and its destination. Detour's own corridor keeps the polygons in a separate block and, on every step, looks the
// whole path through from its end for the polygons the step crossed; a step that stays on its polygon (nearly every
// frame) changes nothing, so here it reads nothing but the step. The path never holds a polygon twice (planning,
// the step's and the end's merges keep it so), so that step leaves it as it was.
struct PolyCorridor {
    float pos[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    int count = 0;
    dtPolyRef path[kMaxPath];

    dtPolyRef first() const { return count ? path[0] : 0; }
    void Reset(dtPolyRef ref, const float* at) {
        dtVcopy(pos, at);
        dtVcopy(target, at);
        path[0] = ref;
        count = 1;
    }
    void Set(const float* end, const dtPolyRef* polys, int n) {
        dtVcopy(target, end);
        count = std::min(n, kMaxPath);
        std::copy(polys, polys + count, path);
    }
    // Moves the position along the surface of `mesh` towards `to`, the path's start following over the polygons
    // crossed.
    bool MovePosition(const float* to, const NavData& mesh, const dtQueryFilter* filter) {
        float result[3];
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        bool within = false;
        if (!count || !MoveAlongSurface(*mesh.query(), path[0], pos, to, filter, result, visited, nvisited, &within))
            return false;
        if (nvisited != 1 || visited[0] != path[0])
            count = dtMergeCorridorStartMoved(path, count, kMaxPath, visited, nvisited);
        result[1] = PolyHeight(mesh, path[0], result, within, pos[1]);
        dtVcopy(pos, result);
        return true;
    }
    // Moves the destination along the surface towards `to`, the path's end following.
    bool MoveTarget(const float* to, dtNavMeshQuery* query, const dtQueryFilter* filter) {
        float result[3];
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        if (!count || !MoveAlongSurface(*query, path[count - 1], target, to, filter, result, visited, nvisited))
            return false;
        count = dtMergeCorridorEndMoved(path, count, kMaxPath, visited, nvisited);
        dtVcopy(target, result);
        return true;
    }
    // The path's corners from the position, as far as `maxCorners`, without one on the position itself.
    int FindCorners(float* verts, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                    const dtNavMeshQuery* query) const {
        int n = 0;
        query->findStraightPath(pos, target, path, count, verts, flags, polys, &n, maxCorners);
        constexpr float kMinTargetDistance = 0.01f;
        int skip = 0;
        while (skip < n && !(flags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
               dtVdist2DSqr(verts + 3 * skip, pos) <= kMinTargetDistance * kMinTargetDistance)
            ++skip;
        if (skip) {
            n -= skip;
            std::copy(flags + skip, flags + skip + n, flags);
            std::copy(polys + skip, polys + skip + n, polys);
            std::copy(verts + 3 * skip, verts + 3 * (skip + n), verts);
        }
        // Nothing past an off-mesh link: the walk over it is its own step.
        for (int i = 0; i < n; ++i)
            if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
        return n;
    }
};

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
Vector3 FromArray(const float* p) { return {p[0], p[1], p[2]}; }
float FlatDistance(Vector3 a, Vector3 b) { return Flat(a - b).magnitude(); }

}  // namespace

struct NavAgent::State {
    // What every frame's step reads lies side by side: the filter's flags (at the end of its table of area costs,
    // which only planning reads), the corridor and the near corners. The far corners come after.
    dtQueryFilter filter;
    dtPolyRef poly = 0;
    // The path's next corners, found once after each change of the corridor and shared by steering, the move,
    // the remaining distance and the steering target (they asked Detour two or three times a frame before).
    int cornerCount = -1;                    // -1: not looked up since the corridor last changed
    int cornerAge = 0;                       // frames walked on these corners
    float cornerFromX = 0, cornerFromZ = 0;  // where the agent stood when they were looked up
    float corners[3 * kCornersKept];
    unsigned char flags[kCornersKept];
    // The length of the path beyond the last of these corners, -1 until it is first asked for: it stands while they
    // do, so the remaining distance reads the far corners once per lookup instead of every frame.
    float cornersRest = -1;
    // A step reads the corridor's head; the polygons after it are read when corners are looked up.
    PolyCorridor corridor;
    // The path's corners as far as kCornersFar, each with the length of the path from it to the end. Steering
    // passes them one by one, so the near corners' last one is found among them and the rest of the length is
    // read off; when it is not there (the path was re-planned or bent), they are looked up again.
    int farCount = -1;  // -1: not looked up for this path
    float far[3 * kCornersFar];
    float farRest[kCornersFar];
};

int NavAgent::Corners() const {
    State& s = *state_;
    if (s.cornerCount < 0) {
        NavData* data = Nav().FindData(dataId_);
        if (!data) return 0;
        dtPolyRef polys[kCornersKept];
        s.cornerCount = s.corridor.FindCorners(s.corners, s.flags, polys, kCornersKept, data->query());
        s.cornersRest = -1;
        s.cornerAge = 0;
        s.cornerFromX = position_.x;
        s.cornerFromZ = position_.z;
    }
    return s.cornerCount;
}

void NavAgent::CorridorChanged() {
    state_->cornerCount = -1;
    remainingValid_ = steerValid_ = false;
}

bool NavAgent::StillHeadingAtCorner() {
    State& s = *state_;
    if (s.cornerCount <= 0 || ++s.cornerAge >= kCornersKeptFrames) return false;
    const Vector3 from{s.cornerFromX, 0, s.cornerFromZ};
    const Vector3 line = Flat(FromArray(s.corners)) - from, walked = Flat(position_) - from;
    const float lineSq = line.sqrMagnitude();
    if (lineSq < 1e-4f) return false;
    // Close to the corner or past it: the next one takes over.
    const float along = Vector3::Dot(walked, line);
    if (along < 0 || along >= lineSq - 0.1f * std::sqrt(lineSq)) return false;
    const float across = walked.x * line.z - walked.z * line.x;  // the drift off the line, times its length
    return across * across <= kCornerDrift * kCornerDrift * lineSq;
}

void NavAgent::PathChanged() {
    CorridorChanged();
    state_->farCount = -1;
}

void NavAgent::LookUpFarCorners(NavData& data) const {
    State& s = *state_;
    dtPolyRef polys[kCornersFar];
    unsigned char flags[kCornersFar];
    const int n = s.corridor.FindCorners(s.far, flags, polys, kCornersFar, data.query());
    // Beyond the corners looked up, straight on to the end.
    float rest = n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END)
                     ? Vector3::Distance(FromArray(s.far + 3 * (n - 1)), FromArray(s.corridor.target))
                     : 0.0f;
    for (int i = n - 1; i >= 0; --i) {
        s.farRest[i] = rest;
        if (i > 0) rest += Vector3::Distance(FromArray(s.far + 3 * (i - 1)), FromArray(s.far + 3 * i));
    }
    s.farCount = n;
}

NavigationWorld& NavAgent::Nav() const { return world_ ? *world_ : World(); }

NavAgent::NavAgent() : state_(std::make_unique<State>()) {}

NavAgent::~NavAgent() {
    if (EngineContext* ctx = EngineContext::TryCurrent())
        if (auto* world = ctx->Find<NavigationWorld>()) world->RemoveAgent(*this);
}

void NavAgent::OnEnable() {
    NavigationWorld& world = World();
    world_ = &world;
    world.AddAgent(*this);
    seenVersion_ = world.version();
    hasPath_ = false;
    velocity_ = desired_ = Vector3::zero();
    // With no mesh loaded yet (an agent enabled before the scene bakes) the agent binds quietly once one appears.
    if (Bind(transform().position() - Vector3(0, baseOffset, 0), world.hasData())) WriteTransform(0.0f);
}

void NavAgent::OnDisable() {
    if (auto* world = EngineContext::Current().Find<NavigationWorld>()) world->RemoveAgent(*this);
    world_ = nullptr;
    dataId_ = 0;
    state_->poly = 0;
    hasPath_ = false;
    velocitySet_ = false;
    velocity_ = desired_ = Vector3::zero();
}

bool NavAgent::isOnSurface() const { return isActiveAndEnabled() && dataId_ && Nav().FindData(dataId_); }

bool NavAgent::Locate(Vector3 near, int& dataId, uint64_t& poly, Vector3& point) const {
    float across = std::max(1.0f, radius * 2.0f);
    state_->filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    return Nav().FindNearest(near, {across, std::max(2.0f, height), across}, state_->filter, dataId, poly, point);
}

void NavAgent::SlideAlongSurface(NavData& data, Vector3 target) {
    State& s = *state_;
    float from[3] = {position_.x, position_.y, position_.z};
    float to[3] = {target.x, target.y, target.z};
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    float result[3];
    bool within = false;
    if (MoveAlongSurface(*data.query(), s.poly, from, to, &s.filter, result, visited, nvisited, &within) &&
        nvisited > 0) {
        s.poly = visited[nvisited - 1];
        position_ = {result[0], PolyHeight(data, s.poly, result, within, result[1]), result[2]};
    }
}

void NavAgent::WalkPath(NavData& data, Vector3 to) {
    State& s = *state_;
    const float p[3] = {to.x, to.y, to.z};
    s.corridor.MovePosition(p, data, &s.filter);
    position_ = FromArray(s.corridor.pos);
    s.poly = s.corridor.first();
}

void NavAgent::Place(Vector3 meshPoint, uint64_t poly) {
    position_ = meshPoint;
    state_->poly = static_cast<dtPolyRef>(poly);
    float p[3] = {meshPoint.x, meshPoint.y, meshPoint.z};
    state_->corridor.Reset(state_->poly, p);
    PathChanged();
}

bool NavAgent::Bind(Vector3 near, bool logFailure) {
    int id = 0;
    uint64_t poly = 0;
    Vector3 point;
    if (!Locate(near, id, poly, point)) {
        dataId_ = 0;
        state_->poly = 0;
        if (logFailure)
            Debug::LogWarning("Failed to create agent because it is not close enough to the Navigation", this);
        return false;
    }
    dataId_ = id;
    Place(point, poly);
    return true;
}

bool NavAgent::SetDestination(Vector3 target) {
    // A mesh replaced since the last step (a site rebuilt in this frame's Update) holds the agent already.
    if (world_ && isActiveAndEnabled()) CatchUpWithMeshes();
    if (!isOnSurface()) {
        Debug::LogError(
            "\"SetDestination\" can only be called on an active agent that has been placed on a Navigation.", this);
        return false;
    }
    return Plan(target);
}

Vector3 NavAgent::destination() const { return hasPath_ ? destination_ : position_; }

bool NavAgent::Plan(Vector3 target) {
    NavData* data = Nav().FindData(dataId_);
    if (!data) return false;
    dtNavMeshQuery* query = data->query();
    State& s = *state_;
    s.filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    float t[3] = {target.x, target.y, target.z};
    float half[3] = {4.0f, std::max(4.0f, height * 2.0f), 4.0f};
    uint64_t endRef = 0;
    float nearest[3];
    if (!data->FindNearest(t, half, s.filter, endRef, nearest)) return false;
    Vector3 end = FromArray(nearest);
    PathChanged();

    // Followers re-target every frame: a small move of the destination slides the end of the current path
    // along the mesh instead of planning a new one.
    if (hasPath_ && s.corridor.count > 0 && Vector3::Distance(end, destination_) < kRetargetRange) {
        if (s.corridor.MoveTarget(nearest, query, &s.filter) &&
            Vector3::Distance(FromArray(s.corridor.target), end) < 0.01f) {
            destination_ = end;
            return true;
        }
    }
    dtPolyRef path[kMaxPath];
    int count = 0;
    float start[3] = {position_.x, position_.y, position_.z};
    dtStatus status =
        query->findPath(s.poly, static_cast<dtPolyRef>(endRef), start, nearest, &s.filter, path, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    float goal[3] = {nearest[0], nearest[1], nearest[2]};
    if (path[count - 1] != static_cast<dtPolyRef>(endRef))  // partial: walk to the reachable point nearest the goal
        query->closestPointOnPoly(path[count - 1], nearest, goal, nullptr);
    s.corridor.Reset(s.poly, start);
    s.corridor.Set(goal, path, count);
    PathChanged();
    destination_ = end;
    hasPath_ = true;
    return true;
}

void NavAgent::ResetPath() {
    hasPath_ = false;
    CorridorChanged();
    if (state_->poly) Place(position_, state_->poly);
}

bool NavAgent::Warp(Vector3 position) {
    int id = 0;
    uint64_t poly = 0;
    Vector3 point;
    bool found = Locate(position, id, poly, point);
    if (!isActiveAndEnabled()) {
        // Enabling the agent places it on the mesh where the object stands.
        transform().SetPosition(position);
        return found;
    }
    if (!found) return false;
    dataId_ = id;
    Place(point, poly);
    hasPath_ = false;
    velocity_ = desired_ = Vector3::zero();
    WriteTransform(0.0f);
    return true;
}

void NavAgent::Move(Vector3 offset) {
    if (world_ && isActiveAndEnabled()) CatchUpWithMeshes();
    NavData* data = isOnSurface() ? Nav().FindData(dataId_) : nullptr;
    if (!data) return;
    if (hasPath_)
        WalkPath(*data, position_ + offset);
    else
        SlideAlongSurface(*data, position_ + offset);
    CorridorChanged();
    WriteTransform(0.0f);
}

void NavAgent::SetVelocity(Vector3 v) {
    velocity_ = Flat(v);
    velocitySet_ = true;
}

Vector3 NavAgent::steeringTarget() const {
    if (!hasPath_) return position_;
    routeAsked_ = true;
    if (steerValid_ && seenVersion_ == Nav().version()) return steer_;
    steerValid_ = false;
    DropEarlyCorners();
    if (!Nav().FindData(dataId_)) return position_;
    if (Corners() == 0) return FromArray(state_->corridor.target);
    return FromArray(state_->corners);
}

float NavAgent::remainingDistance() const {
    if (!hasPath_) return 0.0f;
    routeAsked_ = true;
    if (remainingValid_ && remainingKept_ && seenVersion_ != Nav().version()) remainingValid_ = false;
    if (!remainingValid_) DropEarlyCorners();
    if (!remainingValid_) {
        remaining_ = ComputeRemaining();
        remainingValid_ = true;
        remainingKept_ = false;
    }
    return remaining_;
}

void NavAgent::KeepRoute() {
    // Only for an agent whose route was asked for since its last step. What is kept is what asking next frame
    // would find: the agent, its corridor and its corners stay as they are until then, and whatever changes them
    // drops what is kept. Corners that the step dropped are looked up here, while the path's state is at hand,
    // instead of by the first question next frame; should a mesh come or go before then, they are dropped again
    // (see DropEarlyCorners), so that they are looked up on the meshes as they are then.
    const bool asked = routeAsked_;
    routeAsked_ = false;
    cornersEarly_ = false;
    if (!asked || !hasPath_) return;
    NavData* data = Nav().FindData(dataId_);
    if (!data) return;
    if (state_->cornerCount < 0) {
        Corners();
        cornersEarly_ = true;
    }
    remaining_ = ComputeRemaining();
    remainingValid_ = true;
    remainingKept_ = true;
    steer_ = state_->cornerCount == 0 ? FromArray(state_->corridor.target) : FromArray(state_->corners);
    steerValid_ = true;
}

void NavAgent::DropEarlyCorners() const {
    if (cornersEarly_ && seenVersion_ != Nav().version()) {
        state_->cornerCount = -1;
        cornersEarly_ = false;
    }
}

float NavAgent::ComputeRemaining() const {
    NavData* data = Nav().FindData(dataId_);
    if (!data) return 0.0f;
    const int n = Corners();
    State& s = *state_;
    float total = 0;
    Vector3 at = position_;
    for (int i = 0; i < n; ++i) {
        Vector3 c = FromArray(s.corners + 3 * i);
        total += Vector3::Distance(at, c);
        at = c;
    }
    if (n > 0 && (s.flags[n - 1] & DT_STRAIGHTPATH_END)) return total;
    if (n == 0) return total + Vector3::Distance(at, FromArray(s.corridor.target));
    if (s.cornersRest < 0) {
        // The rest of the path beyond the near corners, from the corners of the whole path.
        auto rest = [&]() -> float {
            for (int i = 0; i < s.farCount; ++i)
                if ((FromArray(s.far + 3 * i) - at).sqrMagnitude() < 1e-6f) return s.farRest[i];
            return -1;
        };
        float beyond = rest();
        if (beyond < 0) {
            LookUpFarCorners(*data);
            beyond = rest();
        }
        // Not among the corners looked up either (a path of more corners than that): straight on to the end.
        s.cornersRest = beyond >= 0 ? beyond : Vector3::Distance(at, FromArray(s.corridor.target));
    }
    return total + s.cornersRest;
}

bool NavAgent::CanAvoid() const {
    return obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance && !velocitySet_ && hasPath_ &&
           !isStopped_;
}

void NavAgent::CatchUpWithMeshes() {
    NavigationWorld& world = Nav();
    if (seenVersion_ == world.version()) return;
    // Meshes came or went: stay if ours is still there, else stand on whatever is under us now.
    seenVersion_ = world.version();
    if (dataId_ && !world.FindData(dataId_)) dataId_ = 0;
    CorridorChanged();
    if (!dataId_ && Bind(transform().position() - Vector3(0, baseOffset, 0), false) && hasPath_)
        hasPath_ = Plan(destination_);
}

void NavAgent::PrepareMove() {
    State& s = *state_;
    CatchUpWithMeshes();
    desired_ = Vector3::zero();
    if (!dataId_) return;
    if (updatePosition) {
        Vector3 now = transform().position();
        if ((now - lastWritten_).sqrMagnitude() > 1e-6f) {
            // The object was moved by code (a teleport): stand on the mesh there, keeping the destination.
            int id = 0;
            uint64_t poly = 0;
            Vector3 point;
            if (Locate(now - Vector3(0, baseOffset, 0), id, poly, point)) {
                dataId_ = id;
                Place(point, poly);
                if (hasPath_) hasPath_ = Plan(destination_);
            }
            lastWritten_ = now;
        }
    }
    s.filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    if (velocitySet_) {
        desired_ = velocity_;
        return;
    }
    if (!hasPath_ || isStopped_) return;

    const int n = std::min(Corners(), kCornersNear);
    const float* corners = s.corners;
    const unsigned char* flags = s.flags;
    if (n == 0) return;
    Vector3 steer = FromArray(corners);
    float toEnd = -1;  // along the corners, when the end is among them
    if (flags[n - 1] & DT_STRAIGHTPATH_END) {
        toEnd = 0;
        Vector3 at = position_;
        for (int i = 0; i < n; ++i) {
            Vector3 c = FromArray(corners + 3 * i);
            toEnd += FlatDistance(at, c);
            at = c;
        }
    }
    float wanted = speed;
    if (toEnd >= 0) {
        float left = toEnd - stoppingDistance;
        if (stoppingDistance > 0 && left <= 0) return;  // close enough: brake and stand
        // Brake so that the agent could stop at the end with its acceleration.
        if (autoBraking)
            wanted = std::min(wanted, std::sqrt(2.0f * std::max(acceleration, 0.0f) * std::max(left, 0.0f)));
    }
    Vector3 dir = Flat(steer - position_).normalized();
    desired_ = dir * wanted;
}

Vector3 NavAgent::KeepOffWalls(const NavData& data, Vector3 bend) const {
    // Pushed towards a wall closer than the agent's radius, it keeps only the part of the push along the wall, and
    // less of the part towards it the nearer it stands: a crowd gives way along its walls instead of pressing into
    // them (each step into one is clipped by a full search of the surface, and the walker's corners and heading
    // are lost).
    const float margin = radius;
    for (const NavData::Wall& w : data.WallsOf(state_->poly)) {
        const float into = bend.x * w.nx + bend.z * w.nz;
        if (into >= 0) continue;
        const float across = w.nx * position_.x + w.nz * position_.z - w.offset;
        if (across >= margin) continue;
        const float along = w.tx * position_.x + w.tz * position_.z;
        const float beyond = along < w.from ? w.from - along : (along > w.to ? along - w.to : 0.0f);
        const float d2 = across * across + beyond * beyond;
        if (d2 >= margin * margin) continue;
        const float give = 1 - std::sqrt(d2) / margin;
        bend.x -= w.nx * into * give;
        bend.z -= w.nz * into * give;
    }
    return bend;
}

void NavAgent::Integrate(float deltaTime, Vector3 bend, bool looked) {
    if (looked) avoidPush_ = bend;
    NavData* data = dataId_ ? Nav().FindData(dataId_) : nullptr;
    if (!data) return;
    State& s = *state_;
    if (looked && (bend.x != 0 || bend.z != 0)) avoidPush_ = bend = KeepOffWalls(*data, bend);
    if (bend.x != 0 || bend.z != 0) desired_ = Vector3::ClampMagnitude(desired_ + bend, desired_.magnitude());
    if (!velocitySet_) velocity_ = Vector3::MoveTowards(velocity_, desired_, std::max(acceleration, 0.0f) * deltaTime);
    Vector3 step = Flat(velocity_ * deltaTime);
    Vector3 before = position_;
    bool arrived = false;
    if (hasPath_) {
        Vector3 target = FromArray(s.corridor.target);
        // The corners steering used; when it did not look (stopped, or steered by velocity) the same lookup.
        const int n = Corners();
        const bool endNext = n == 0 || (s.flags[0] & DT_STRAIGHTPATH_END);
        // The end straight ahead and within this step (or already reached): stand on it.
        if (n == 0 ||
            (endNext && stoppingDistance <= 0 && FlatDistance(position_, target) <= step.magnitude() + 1e-4f)) {
            WalkPath(*data, target);
            arrived = true;
        }
        if (!arrived && step.sqrMagnitude() > 0)
            WalkPath(*data, {position_.x + step.x, position_.y, position_.z + step.z});
    } else if (step.sqrMagnitude() > 0) {
        SlideAlongSurface(*data, {position_.x + step.x, position_.y, position_.z + step.z});
    }
    // The velocity is what the agent really did: sliding along an edge keeps only the part along it.
    if (deltaTime > 0) velocity_ = Flat(position_ - before) / deltaTime;
    if (arrived) {
        hasPath_ = false;
        velocity_ = Vector3::zero();
    }
    if (hasPath_ && (arrived || step.sqrMagnitude() > 0) && (arrived || !StillHeadingAtCorner())) CorridorChanged();
    remainingValid_ = steerValid_ = false;
    velocitySet_ = false;
    KeepRoute();
    WriteTransform(deltaTime);
}

void NavAgent::WriteTransform(float deltaTime) {
    Transform& t = transform();
    bool turn = updateRotation && deltaTime > 0 && velocity_.sqrMagnitude() > 1e-4f;
    if (turn) {
        // Already upright and facing where it walks, to within half a degree (most frames of a walk): nothing to
        // turn. In a crowd, avoidance turns walkers' velocities by hairs frame after frame; a turn of less than
        // that does not show, and in a dense crowd one turn in five was smaller.
        // The rotation's forward and the height of its up, without the full rotation of two vectors.
        const Quaternion q = t.rotation();
        const Vector3 facing{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
        const float upY = 1 - 2 * (q.x * q.x + q.z * q.z);
        constexpr float kFacingCos = 0.99996f;  // cos 0.5 degrees
        turn = !(upY > 1 - 1e-6f && Vector3::Dot(facing, velocity_) > kFacingCos * velocity_.magnitude());
    }
    const Vector3 at = position_ + Vector3(0, baseOffset, 0);
    const bool place =
        updatePosition && ((at - lastWritten_).sqrMagnitude() > 1e-12f || (t.position() - at).sqrMagnitude() > 1e-10f);
    // One change of the transform per frame: each marks the whole walking character below it.
    if (turn) {
        Quaternion rotation =
            Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(velocity_), angularSpeed * deltaTime);
        if (place)
            t.SetPositionAndRotation(at, rotation);
        else
            t.SetRotation(rotation);
    } else if (place) {
        t.SetPosition(at);
    }
    if (place) lastWritten_ = at;
}

}  // namespace platform

DUNMERE_COMPONENT(platform::NavAgent, FIELD(speed), FIELD(angularSpeed), FIELD(acceleration), FIELD(stoppingDistance),
                  FIELD(autoBraking), FIELD(radius), FIELD(height), FIELD(baseOffset), FIELD(areaMask),
                  FIELD(obstacleAvoidanceType), FIELD(avoidancePriority), FIELD(updatePosition), FIELD(updateRotation));
