#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

std::size_t NavigationWorld::ActiveIndex(int id) const {
    std::size_t i = 0;
    while (i < active_.size() && active_[i].data->id() != id) ++i;
    return i;
}

NavData* NavigationWorld::FindData(int id) const {
    const std::size_t i = ActiveIndex(id);
    return i < active_.size() ? active_[i].data : nullptr;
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
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.push_back(&agent);
        ++agentsChanged_;
    }
}

void NavigationWorld::RemoveAgent(NavAgent& agent) {
    if (std::erase(agents_, &agent)) ++agentsChanged_;
}

namespace {

// Each of the first `count` keys' rank among them, in `ranks`: how many are smaller. The keys are distinct and
// positive. The places up to `width` are read as lanes (those past `count` are not read after). Every key is compared
// with all the places at once, four lanes to a vector, without a branch (written out in vectors: the compiler leaves
// such loops in scalar compares and flag moves otherwise).
template <std::size_t width>
void RankAll(const int32_t* __restrict keys, std::size_t count, uint32_t* __restrict ranks) {
    static_assert(width % 4 == 0);
    using Ints = int32_t __attribute__((vector_size(16)));
    constexpr std::size_t kVectors = width / 4;
    Ints at[kVectors], rank[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) {
        std::memcpy(&at[v], keys + 4 * v, sizeof at[v]);
        rank[v] = Ints{0, 0, 0, 0};
    }
    for (std::size_t j = 0; j < count; ++j) {
        const int32_t k = keys[j];
        // Each comparison is -1 in a lane where it holds, 0 elsewhere.
        for (std::size_t v = 0; v < kVectors; ++v) rank[v] -= at[v] > k;
    }
    std::memcpy(ranks, rank, sizeof rank);
}

}  // namespace

template <class Key, class CellOf>
void NavigationWorld::SortSlotsByCell(const Key& key, const CellOf& cellOf) {
    // By cell, then by agent. The sort is of short keys, and it starts from last frame's order when the same agents
    // walk: agents move on a few centimetres a frame and seldom change cell, so last frame's order is nearly this
    // one's and sorting it again is a pass with few moves (a full sort of a shuffled crowd mispredicts half its
    // comparisons). Either way the order is the one ordering by (cell, agent) gives: no two slots compare equal.
    const std::size_t n = slots_.size();
    auto less = [](const SlotOrder& x, const SlotOrder& y) {
        return x.cell < y.cell || (x.cell == y.cell && x.slot < y.slot);
    };
    order_.clear();
    const bool fromLast = lastOrderChanges_ == agentsChanged_ && slotOfAgent_.size() == agents_.size();
    if (fromLast) {
        // Slots are gathered in the order of their agents, so a slot's index orders as its agent does.
        std::fill(slotOfAgent_.begin(), slotOfAgent_.end(), -1);
        for (std::size_t s = 0; s < n; ++s) {
            AvoidSlot& slot = slots_[s];
            slot.cell = key(cellOf(slot.x), cellOf(slot.z));
            slotOfAgent_[slot.agent] = int32_t(s);
        }
        for (uint32_t agent : lastOrder_)
            if (int32_t& s = slotOfAgent_[agent]; s >= 0) {
                order_.push_back({slots_[std::size_t(s)].cell, uint32_t(s)});
                s = -1;
            }
        for (std::size_t s = 0; s < n; ++s)  // agents that had no slot last frame
            if (slotOfAgent_[slots_[s].agent] >= 0) order_.push_back({slots_[s].cell, uint32_t(s)});
        // Insertion, while the moves stay few; past that, the full sort.
        std::size_t moves = 0;
        for (std::size_t i = 1; i < n && moves <= 4 * n; ++i) {
            const SlotOrder v = order_[i];
            std::size_t j = i;
            for (; j > 0 && less(v, order_[j - 1]); --j, ++moves) order_[j] = order_[j - 1];
            order_[j] = v;
        }
        if (moves > 4 * n) std::sort(order_.begin(), order_.end(), less);
    } else {
        for (std::size_t s = 0; s < n; ++s) {
            AvoidSlot& slot = slots_[s];
            slot.cell = key(cellOf(slot.x), cellOf(slot.z));
            order_.push_back({slot.cell, uint32_t(s)});
        }
        std::sort(order_.begin(), order_.end(), less);
        slotOfAgent_.assign(agents_.size(), -1);
    }
    lastOrderChanges_ = agentsChanged_;
    lastOrder_.resize(n);
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        sorted_[i] = slots_[order_[i].slot];
        lastOrder_[i] = sorted_[i].agent;
    }
    slots_.swap(sorted_);
}

Vector3 NavigationWorld::BendAway(std::size_t s, Vector3 da, float topSpeed, float horizon,
                                  const Around& around) const {
    const AvoidSlot& a = slots_[s];
    const float reach = a.radius + topSpeed * horizon;
    // Which candidates are in reach, in vector lanes over all the places (the spare ones are not read after), then
    // those in reach in the order looked at, gathered without a branch on each (whether one is in reach is a coin
    // toss in a crowd).
    float d2s[kAvoidanceCandidates];
    uint32_t ok[kAvoidanceCandidates];
    const uint32_t self = uint32_t(s);  // the lanes compare 32-bit values alone
    for (std::size_t i = 0; i < kAvoidanceCandidates; ++i) {
        const float rx = around.x[i] - a.x, rz = around.z[i] - a.z;
        const float range = reach + around.reach[i];
        const float d2 = rx * rx + rz * rz;
        d2s[i] = d2;
        ok[i] = uint32_t(around.slot[i] != self) & uint32_t(GivesWay(a.key, around.key[i])) &
                uint32_t(d2 <= range * range) & uint32_t(d2 < Mathf::Infinity);
    }
    // Each one's key for the ranking below: the bits of its squared distance (a finite, positive float's bits order
    // as its value does), the last four of them replaced by its place in the order looked at. So the keys are
    // distinct, and distances within a few millionths of each other count as equal, the earlier looked at first.
    static_assert(kAvoidanceCandidates <= 16);
    int32_t inReachKey[kAvoidanceCandidates];
    uint32_t inReach[kAvoidanceCandidates];
    std::size_t found = 0;
    for (std::size_t i = 0; i < around.count; ++i) {
        inReachKey[found] = int32_t((std::bit_cast<uint32_t>(d2s[i]) & ~0xfu) | uint32_t(i));
        inReach[found] = around.slot[i];
        found += ok[i];
    }
    // Past kAvoidanceNeighbours of them, the nearest (the earlier looked at first among equals), still in
    // the order looked at: each one's rank among them, without a branch.
    std::size_t nearest = found;
    uint32_t nearSlot[kAvoidanceNeighbours + 1];  // and one for those not kept, once all are
    const uint32_t* neighbours = inReach;
    // Ranks are counted in vector lanes over a fixed width.
    auto keepNearest = [&](auto width) {
        for (std::size_t j = found; j < width; ++j) inReachKey[j] = 0;  // lanes past them, unread
        uint32_t ranks[width];
        RankAll<width>(inReachKey, found, ranks);
        nearest = 0;
        for (std::size_t i = 0; i < found; ++i) {
            nearSlot[std::min<std::size_t>(nearest, kAvoidanceNeighbours)] = inReach[i];
            nearest += ranks[i] < uint32_t(kAvoidanceNeighbours);
        }
        neighbours = nearSlot;
    };
    static_assert(kAvoidanceCandidates == 16);
    if (found > 8)
        keepNearest(std::integral_constant<std::size_t, 16>{});
    else if (found > std::size_t(kAvoidanceNeighbours))
        keepNearest(std::integral_constant<std::size_t, 8>{});
    // Each neighbour's share of the bend, in lanes side by side without a branch (a lane past the
    // neighbours, or a neighbour out of contact, gives none), then added up in the order looked at. Four lanes
    // when they hold the neighbours (one vector's width), else eight.
    Vector3 push;
    auto bend = [&](auto lanes) {
        constexpr std::size_t kLanes = lanes;
        float rx[kLanes], rz[kLanes], contact[kLanes], wx[kLanes], wz[kLanes], bx[kLanes], bz[kLanes];
        for (std::size_t c = 0; c < kLanes; ++c) {
            const AvoidSlot& b = slots_[c < nearest ? neighbours[c] : s];  // a spare lane: the agent itself
            rx[c] = b.x - a.x;
            rz[c] = b.z - a.z;
            contact[c] = c < nearest ? a.radius + b.radius : 0.0f;
            wx[c] = da.x - b.vx;  // a's motion relative to b
            wz[c] = da.z - b.vz;
        }
        for (std::size_t c = 0; c < kLanes; ++c) {
            const float ww = wx[c] * wx[c] + wz[c] * wz[c];
            const float along = std::clamp((rx[c] * wx[c] + rz[c] * wz[c]) / ww, 0.0f, horizon);
            const float t = ww > 1e-8f ? along : 0.0f;
            const float gx = wx[c] * t - rx[c], gz = wz[c] * t - rz[c];  // from b to a at the closest approach
            const float d = std::sqrt(gx * gx + gz * gz);
            // Away from b: along the gap; head on, across the relative motion; standing still, across the line
            // between them.
            const float wl = std::sqrt(ww), rl = std::sqrt(rx[c] * rx[c] + rz[c] * rz[c]);
            const bool alongGap = d > 1e-4f, byMotion = wl > 1e-5f, byLine = rl > 1e-5f;
            // Every quotient is worked out in every lane and the lane's case picks among them.
            const float gapX = gx / d, gapZ = gz / d, motionX = -wz[c] / wl, motionZ = wx[c] / wl;
            const float lineX = -rz[c] / rl, lineZ = rx[c] / rl;
            float ax = alongGap ? gapX : (byMotion ? motionX : 0.0f);
            float az = alongGap ? gapZ : (byMotion ? motionZ : 0.0f);
            const bool across = ax * ax + az * az < 0.5f;
            ax = across ? (byLine ? lineX : 0.0f) : ax;
            az = across ? (byLine ? lineZ : 0.0f) : az;
            const float strength = (contact[c] - d) / contact[c] * (1.0f - t / horizon) * topSpeed;
            const bool gives = d < contact[c];
            bx[c] = gives ? ax * strength : 0.0f;
            bz[c] = gives ? az * strength : 0.0f;
        }
        for (std::size_t c = 0; c < nearest; ++c) push += Vector3(bx[c], 0, bz[c]);
    };
    static_assert(kAvoidanceNeighbours <= 8);
    if (nearest == 0) return push;  // alone in its cells: no lanes to fill
    if (nearest <= 4)
        bend(std::integral_constant<std::size_t, 4>{});
    else
        bend(std::integral_constant<std::size_t, 8>{});
    return push;
}

void NavigationWorld::UpdateAgents(float deltaTime) {
    if (updating_ || deltaTime <= 0) return;
    updating_ = true;
    const std::size_t count = agents_.size();

    // Avoidance: each walking agent looks `avoidancePredictionTime` ahead for the agents it must give way to
    // (those of equal or more important priority on its mesh) and bends its desired velocity away from the
    // predicted closest approach. Candidates come from a grid of cells as wide as the longest reach any pair can
    // have this frame, so an agent looks only at its own cell and the eight around it; in a crowd it gives way to
    // its nearest few in reach among the first agents it looks at, so that its cost stays bounded however dense the
    // crowd grows.
    const float horizon = std::max(avoidancePredictionTime, 0.01f);
    // Agents lie far apart in memory, and a crowd of hundreds does not fit the processor's near caches: each agent
    // is visited in two sweeps only. The first chooses its desired velocity and gathers what avoidance reads of it
    // (then sorted by cell, so that a cell's agents lie side by side); avoidance reads and writes only those copies
    // and arrays by agent; the second sweep applies its bend and moves the agent.
    slots_.clear();
    lastBend_.resize(count);
    bend_.assign(count, Bend{});
    float maxRadius = 0, maxDesired = 0, maxVelocity = 0;
    int lastDataId = 0;
    std::size_t meshIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        NavAgent& a = *agents_[i];
        a.PrepareMove();
        if (!a.dataId_) continue;
        if (a.dataId_ != lastDataId) {
            meshIndex = ActiveIndex(a.dataId_);
            lastDataId = a.dataId_;
        }
        const float speed = a.velocity_.magnitude();
        maxRadius = std::max(maxRadius, a.radius);
        maxDesired = std::max(maxDesired, a.desired_.magnitude());
        maxVelocity = std::max(maxVelocity, speed);
        slots_.push_back({0, a.position_.x, a.position_.z, a.velocity_.x, a.velocity_.z, a.desired_.x, a.desired_.z,
                          a.radius, a.radius + speed * horizon, GiveWayKey(meshIndex, a.avoidancePriority), uint32_t(i),
                          a.CanAvoid()});
        lastBend_[i] = {a.avoidPush_.x, a.avoidPush_.z,
                        frame_ - a.avoidFrame_ < kLookEvery ? Bend::Looked : Bend::None};
    }
    const float cell = std::max(2 * maxRadius + (maxDesired + maxVelocity) * horizon, 0.5f);
    auto cellOf = [cell](float v) { return static_cast<int32_t>(std::clamp(std::floor(v / cell), -1.0e9f, 1.0e9f)); };
    auto key = [](int32_t cx, int32_t cz) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cz); };
    SortSlotsByCell(key, cellOf);
    // Each occupied cell's run of slots, in an open-addressed table at most half full.
    const std::size_t tableSize = std::bit_ceil(std::max<std::size_t>(16, 2 * slots_.size()));
    cells_.assign(tableSize, CellRun{});
    auto slotOf = [&](uint64_t k) { return std::size_t((k * 0x9E3779B97F4A7C15ull) >> 32) & (tableSize - 1); };
    for (std::size_t b = 0; b < slots_.size();) {
        std::size_t e = b + 1;
        while (e < slots_.size() && slots_[e].cell == slots_[b].cell) ++e;
        std::size_t h = slotOf(slots_[b].cell);
        while (cells_[h].end) h = (h + 1) & (tableSize - 1);
        cells_[h] = {slots_[b].cell, uint32_t(b), uint32_t(e)};
        b = e;
    }
    static constexpr CellRun kNoRun{};  // an empty cell's run: begin and end 0
    auto run = [&](uint64_t k) -> const CellRun* {
        for (std::size_t h = slotOf(k);; h = (h + 1) & (tableSize - 1)) {
            if (!cells_[h].end) return &kNoRun;
            if (cells_[h].cell == k) return &cells_[h];
        }
    };
    // The agent's own cell first, so that the candidates looked at before the cap are the likeliest near ones.
    static constexpr int32_t kCellOrder[9][2] = {{0, 0},   {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                                 {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The candidates around the cell last looked from, as far as the cap, in the order they are looked at: a cell's
    // agents lie side by side, so they are gathered once for all of them (and each look runs the same count).
    Around around{};
    uint64_t aroundCell = 0;
    bool haveAround = false;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const AvoidSlot& a = slots_[s];
        if (!a.avoids) continue;
        const Vector3 da{a.dx, 0, a.dz};
        const float topSpeed = da.magnitude();
        if (topSpeed < 1e-4f) continue;
        // A walker keeps its answer for the frames between its looks: at walking speed a crowd moves a few
        // centimetres in a frame, and in a dense one a look costs about half the rest of the walker's frame.
        Bend& bend = bend_[a.agent];
        if ((int64_t(a.agent) + frame_) % kLookEvery == 0 || lastBend_[a.agent].state != Bend::Looked) {
            if (!haveAround || aroundCell != a.cell) {
                const int32_t cx = int32_t(uint32_t(a.cell >> 32)), cz = int32_t(uint32_t(a.cell));  // see key
                std::size_t n = 0;
                for (std::size_t c = 0; c < 9 && n < kAvoidanceCandidates; ++c) {
                    const CellRun& r = *run(key(cx + kCellOrder[c][0], cz + kCellOrder[c][1]));
                    for (uint32_t k = r.begin; k < r.end && n < kAvoidanceCandidates; ++k, ++n) {
                        const AvoidSlot& b = slots_[k];
                        around.x[n] = b.x;
                        around.z[n] = b.z;
                        around.reach[n] = b.reach;
                        around.key[n] = b.key;
                        around.slot[n] = k;
                    }
                }
                around.count = n;
                aroundCell = a.cell;
                haveAround = true;
            }
            const Vector3 push = BendAway(s, da, topSpeed, horizon, around);
            bend = {push.x, push.z, Bend::Looked};
        } else {
            bend = {lastBend_[a.agent].x, lastBend_[a.agent].z, Bend::Kept};
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        NavAgent& agent = *agents_[i];
        const Bend& bend = bend_[i];
        if (bend.state == Bend::Looked) agent.avoidFrame_ = frame_;
        agent.Integrate(deltaTime, bend.state != Bend::None ? Vector3(bend.x, 0, bend.z) : Vector3::zero(),
                        bend.state == Bend::Looked);
    }
    ++frame_;
    updating_ = false;
}

}  // namespace platform
