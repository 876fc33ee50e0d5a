#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavData.h"

namespace platform {

NavigationWorld::NavigationWorld() {
    // Built-in areas first, then the game's own; an area's mask bit is 1 << index.
    areaNames_[0] = "Walkable";
    areaNames_[1] = "Not Walkable";
    areaNames_[2] = "Jump";
    areaNames_[3] = "Map";
    agents_.reserve(64);
    hook_ = EngineContext::Current().AddHook(FramePhase::Navigation,
                                             [this] { UpdateAgents(EngineContext::Current().time().deltaTime); });
}

NavigationWorld::~NavigationWorld() {
    if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->RemoveHook(hook_);
}

void NavigationWorld::AddData(NavSurface& surface, NavData& data) {
    RemoveData(surface);
    active_.push_back({&surface, &data});
    ++version_;
}

void NavigationWorld::RemoveData(NavSurface& surface) {
    auto n = std::erase_if(active_, [&](const Active& a) { return a.surface == &surface; });
    if (n) ++version_;
}

NavData* NavigationWorld::FindData(int id) const {
    for (const Active& a : active_)
        if (a.data->id() == id) return a.data;
    return nullptr;
}

bool NavigationWorld::FindNearest(Vector3 point, Vector3 halfExtents, const dtQueryFilter& filter, int& dataId,
                                  uint64_t& poly, Vector3& nearest) const {
    float p[3] = {point.x, point.y, point.z};
    float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float best = Mathf::Infinity;
    for (const Active& a : active_) {
        uint64_t ref = 0;
        float n[3];
        if (!a.data->FindNearest(p, h, filter, ref, n)) continue;
        Vector3 found{n[0], n[1], n[2]};
        float d = (found - point).sqrMagnitude();
        if (d < best) {
            best = d;
            dataId = a.data->id();
            poly = ref;
            nearest = found;
        }
    }
    return best < Mathf::Infinity;
}

bool NavigationWorld::SamplePosition(Vector3 point, float maxDistance, int areaMask, NavHit& hit) const {
    hit = NavHit{};
    hit.position = point;  // a failed sample leaves the point where it was asked, never at infinity
    if (!(maxDistance > 0) || !std::isfinite(point.x + point.y + point.z)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    int id = 0;
    uint64_t poly = 0;
    Vector3 nearest;
    if (!FindNearest(point, {maxDistance, maxDistance, maxDistance}, filter, id, poly, nearest)) return false;
    float distance = Vector3::Distance(point, nearest);
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.normal = Vector3::up();
    hit.distance = distance;
    hit.hit = true;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    if (NavData* data = FindData(id);
        data && dtStatusSucceed(data->mesh()->getTileAndPolyByRef(static_cast<dtPolyRef>(poly), &tile, &p)))
        hit.mask = 1 << p->getArea();
    return true;
}

int NavigationWorld::GetAreaFromName(std::string_view name) const {
    for (int i = 0; i < kAreaCount; ++i)
        if (!areaNames_[static_cast<std::size_t>(i)].empty() && areaNames_[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

void NavigationWorld::AddAgent(NavAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavigationWorld::RemoveAgent(NavAgent& agent) { std::erase(agents_, &agent); }

void NavigationWorld::UpdateAgents(float deltaTime) {
    if (updating_ || deltaTime <= 0) return;
    updating_ = true;
    const std::size_t count = agents_.size();
    for (std::size_t i = 0; i < count; ++i) agents_[i]->PrepareMove();

    // Avoidance: each walking agent looks `avoidancePredictionTime` ahead for the agents it must give way to
    // (those of equal or more important priority on its mesh) and bends its desired velocity away from the
    // predicted closest approach. Candidates come from a grid of cells as wide as the longest reach any pair can
    // have this frame, so an agent looks only at its own cell and the eight around it.
    const float horizon = std::max(avoidancePredictionTime, 0.01f);
    float maxRadius = 0, maxDesired = 0, maxVelocity = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const NavAgent& a = *agents_[i];
        if (!a.dataId_) continue;
        maxRadius = std::max(maxRadius, a.radius);
        maxDesired = std::max(maxDesired, a.desired_.magnitude());
        maxVelocity = std::max(maxVelocity, a.velocity_.magnitude());
    }
    const float cell = std::max(2 * maxRadius + (maxDesired + maxVelocity) * horizon, 0.5f);
    auto cellOf = [cell](float v) { return static_cast<int32_t>(std::clamp(std::floor(v / cell), -1.0e9f, 1.0e9f)); };
    auto key = [](int32_t cx, int32_t cz) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cz); };
    grid_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const NavAgent& a = *agents_[i];
        if (a.dataId_) grid_.push_back({key(cellOf(a.position_.x), cellOf(a.position_.z)), uint32_t(i)});
    }
    std::sort(grid_.begin(), grid_.end());
    for (std::size_t i = 0; i < count; ++i) {
        NavAgent& a = *agents_[i];
        if (!a.dataId_ || !a.CanAvoid()) continue;
        Vector3 da = a.desired_;
        float topSpeed = da.magnitude();
        if (topSpeed < 1e-4f) continue;
        Vector3 push;
        const int32_t cx = cellOf(a.position_.x), cz = cellOf(a.position_.z);
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dz = -1; dz <= 1; ++dz) {
                const uint64_t k = key(cx + dx, cz + dz);
                auto it = std::lower_bound(grid_.begin(), grid_.end(), std::pair<uint64_t, uint32_t>{k, 0});
                for (; it != grid_.end() && it->first == k; ++it) {
                    const std::size_t j = it->second;
                    const NavAgent& b = *agents_[j];
                    if (i == j || b.dataId_ != a.dataId_ || b.avoidancePriority > a.avoidancePriority) continue;
                    Vector3 rel{b.position_.x - a.position_.x, 0, b.position_.z - a.position_.z};
                    float reach = a.radius + b.radius;
                    Vector3 vb = b.velocity_;
                    float range = reach + (topSpeed + vb.magnitude()) * horizon;
                    if (rel.sqrMagnitude() > range * range) continue;
                    Vector3 w{da.x - vb.x, 0, da.z - vb.z};  // a's motion relative to b
                    float ww = w.sqrMagnitude();
                    float t = ww > 1e-8f ? std::clamp(Vector3::Dot(rel, w) / ww, 0.0f, horizon) : 0.0f;
                    Vector3 gap = w * t - rel;  // from b to a at the closest approach
                    float d = gap.magnitude();
                    if (d >= reach) continue;
                    Vector3 away = d > 1e-4f ? gap / d : Vector3(-w.z, 0, w.x).normalized();
                    if (away.sqrMagnitude() < 0.5f) away = Vector3(-rel.z, 0, rel.x).normalized();
                    float strength = (reach - d) / reach * (1.0f - t / horizon);
                    push += away * (strength * topSpeed);
                }
            }
        if (push.sqrMagnitude() > 0) a.desired_ = Vector3::ClampMagnitude(da + push, topSpeed);
    }

    for (std::size_t i = 0; i < count; ++i) agents_[i]->Integrate(deltaTime);
    updating_ = false;
}

}  // namespace platform
