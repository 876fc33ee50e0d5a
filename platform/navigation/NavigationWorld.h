#pragma once
// The navigation state of an engine context: the baked meshes of enabled surfaces, the named areas, the agents
// and their per-frame update (hooked to FramePhase::Navigation), and the global avoidance setting.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/navigation/NavHit.h"

class dtQueryFilter;

namespace platform {

class NavAgent;
class NavData;
class NavSurface;

class NavigationWorld {
public:
    static constexpr int kAreaCount = 16;
    // In a crowd an agent gives way to the nearest kAvoidanceNeighbours in reach among the first
    // kAvoidanceCandidates agents it looks at (its own cell first).
    static constexpr int kAvoidanceNeighbours = 6;
    static constexpr std::size_t kAvoidanceCandidates = 16;
    // A walker looks for whom to give way to once in this many frames (each on its own frames of the cycle) and
    // keeps its answer for the frames between.
    static constexpr int64_t kLookEvery = 4;

    NavigationWorld();
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Surfaces add their data while enabled.
    void AddData(NavSurface& surface, NavData& data);
    void RemoveData(NavSurface& surface);
    // The active mesh with that id, or null.
    NavData* FindData(int id) const;
    // Bumped whenever a mesh is added or removed, so agents re-check where they stand.
    int version() const { return version_; }
    bool hasData() const { return !active_.empty(); }

    // The nearest point on any active mesh within `maxDistance` of `point` whose area is in `areaMask`.
    bool SamplePosition(Vector3 point, float maxDistance, int areaMask, NavHit& hit) const;
    // The nearest point within the box of `halfExtents` on any active mesh: its mesh id and polygon.
    bool FindNearest(Vector3 point, Vector3 halfExtents, const dtQueryFilter& filter, int& dataId, uint64_t& poly,
                     Vector3& nearest) const;

    int GetAreaFromName(std::string_view name) const;
    const std::string& AreaName(int area) const { return areaNames_[static_cast<std::size_t>(area)]; }

    float avoidancePredictionTime = 2.0f;  // seconds, > 0: how far ahead agents look for each other

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    const std::vector<NavAgent*>& agents() const { return agents_; }
    // Moves every enabled agent by one frame of `deltaTime` seconds.
    void UpdateAgents(float deltaTime);

private:
    // The candidates an agent looks at, in the order looked at: what a look reads of each, side by side by field
    // (so that a look tests them all in vector lanes), and their slots. Places past `count` are left from another
    // cell and never read as candidates.
    struct Around {
        float x[kAvoidanceCandidates], z[kAvoidanceCandidates], reach[kAvoidanceCandidates];
        uint32_t key[kAvoidanceCandidates], slot[kAvoidanceCandidates];
        std::size_t count = 0;
    };
    // How slot s bends its desired velocity `da` (of length `topSpeed`) away from the nearest agents it must give
    // way to among the candidates `around`, over `horizon` seconds.
    Vector3 BendAway(std::size_t s, Vector3 da, float topSpeed, float horizon, const Around& around) const;
    // The index in active_ of the mesh with that id; active_.size() when none is.
    std::size_t ActiveIndex(int id) const;
    // Sorts this frame's avoidance slots by cell (setting each slot's cell), then by agent.
    template <class Key, class CellOf>
    void SortSlotsByCell(const Key& key, const CellOf& cellOf);
    struct Active {
        NavSurface* surface;
        NavData* data;
    };
    std::vector<Active> active_;
    std::vector<NavAgent*> agents_;
    // This frame's avoidance grid: what avoidance reads of each agent, sorted by cell, and each cell's run of it.
    struct AvoidSlot {
        uint64_t cell;
        float x, z, vx, vz, dx, dz, radius;  // position, velocity, desired velocity
        float reach;                         // radius + speed * horizon: its share of a pair's reach
        uint32_t key;                        // see GiveWayKey
        uint32_t agent;
        bool avoids;
    };
    // Whom an agent gives way to in one comparison: the index of its mesh among this frame's meshes in the high
    // half, its priority (clamped to 16 bits, far past the 0..99 agents use) in the low half. Agent b counts for a
    // when they stand on the same mesh and b's priority is no larger: GivesWay(a.key, b.key).
    static uint32_t GiveWayKey(std::size_t meshIndex, int priority) {
        return uint32_t(meshIndex) << 16 | uint32_t(std::clamp(priority, -32768, 32767) + 32768);
    }
    static bool GivesWay(uint32_t a, uint32_t b) {
        const uint32_t mesh = a & 0xffff0000u;  // another mesh's key falls outside a's range either way
        return b - mesh <= a - mesh;
    }
    struct CellRun {
        uint64_t cell = 0;
        uint32_t begin = 0, end = 0;  // end 0: an empty entry of the table
    };
    // An agent's bend of its desired velocity by avoidance, by agent: the one it keeps (Looked while it looked for it
    // less than kLookEvery frames ago) and this frame's, looked for again or kept.
    struct Bend {
        enum State : uint8_t { None, Looked, Kept };
        float x = 0, z = 0;
        State state = None;
    };
    struct SlotOrder {
        uint64_t cell;
        uint32_t slot;
    };
    std::vector<AvoidSlot> slots_, sorted_;
    std::vector<SlotOrder> order_;
    // Last frame's agents in the order of their slots, while the agents stay the same ones (agentsChanged_ counts
    // additions and removals), and each agent's slot in this frame, -1 for none.
    std::vector<uint32_t> lastOrder_;
    std::vector<int32_t> slotOfAgent_;
    uint64_t agentsChanged_ = 0, lastOrderChanges_ = ~uint64_t(0);
    std::vector<Bend> lastBend_, bend_;
    std::vector<CellRun> cells_;
    std::array<std::string, kAreaCount> areaNames_;
    int version_ = 0;
    int64_t frame_ = 0;  // avoidance passes run
    int hook_ = -1;
    bool updating_ = false;
};

}  // namespace platform
