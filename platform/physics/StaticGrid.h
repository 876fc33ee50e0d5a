#pragma once
// The broadphase of static colliders: a uniform hash grid of world cells, each listing the collider slots whose
// bounds touch it. Inserting, moving and removing one collider costs only its own cells, so ~20,000 resting
// colliders cost nothing per step; colliders too large for the grid sit in a short list that every query walks.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

class StaticGrid {
public:
    explicit StaticGrid(float cellSize = 2.0f) : cellSize_(cellSize), inv_(1.0f / cellSize) {}

    void Insert(uint32_t slot, Vector3 min, Vector3 max);
    void Remove(uint32_t slot);
    // Moves a slot to new bounds; cheap when its cells stay the same.
    void Update(uint32_t slot, Vector3 min, Vector3 max);
    bool Contains(uint32_t slot) const { return slot < ranges_.size() && ranges_[slot].present; }
    std::size_t size() const { return count_; }

    // Calls fn(slot) once for every slot whose cells touch the box [min, max]. Allocates nothing.
    template <class F>
    void Query(Vector3 min, Vector3 max, F&& fn) {
        Range r = RangeOf(min, max);
        ++stamp_;
        if (stamp_ == 0) {  // wrapped: forget old stamps
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            stamp_ = 1;
        }
        for (uint32_t s : large_) Visit(s, fn);
        if (r.CellCount() > kMaxQueryCells) {
            // A query larger than the grid is worth walking: visit every slot directly.
            for (uint32_t s = 0; s < ranges_.size(); ++s)
                if (ranges_[s].present && !ranges_[s].large) Visit(s, fn);
            return;
        }
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int z = r.z0; z <= r.z1; ++z) {
                    auto it = cells_.find(Key(x, y, z));
                    if (it == cells_.end()) continue;
                    for (uint32_t s : it->second) Visit(s, fn);
                }
    }

private:
    static constexpr int64_t kMaxCells = 512;        // colliders covering more cells go to the large list
    static constexpr int64_t kMaxQueryCells = 4096;  // larger queries walk every slot instead
    struct Range {
        int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
        bool present = false;
        bool large = false;
        int64_t CellCount() const { return int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) * int64_t(z1 - z0 + 1); }
        bool SameCells(const Range& o) const {
            return x0 == o.x0 && y0 == o.y0 && z0 == o.z0 && x1 == o.x1 && y1 == o.y1 && z1 == o.z1;
        }
    };
    static uint64_t Key(int x, int y, int z) {
        auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1fffffu); };
        return (u(x) << 42) | (u(y) << 21) | u(z);
    }
    // Clamped so that far-off or broken (infinite) positions land in the outermost cells instead of overflowing.
    int Cell(float v) const {
        float c = std::floor(v * inv_);
        return c > 1e6f ? 1000000 : (c < -1e6f ? -1000000 : (c == c ? static_cast<int>(c) : 0));
    }
    Range RangeOf(Vector3 min, Vector3 max) const;
    void AddCells(uint32_t slot, const Range& r);
    void RemoveCells(uint32_t slot, const Range& r);
    template <class F>
    void Visit(uint32_t s, F& fn) {
        if (stamps_[s] == stamp_) return;
        stamps_[s] = stamp_;
        fn(s);
    }

    float cellSize_;
    float inv_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<Range> ranges_;  // by slot
    std::vector<uint32_t> stamps_;
    std::vector<uint32_t> large_;
    uint32_t stamp_ = 0;
    std::size_t count_ = 0;
};

}  // namespace platform
