/*
 * Records which grid cells the bounds of each static collider cover. Insert stores the cell range
 * in ranges_ and Remove walks that same stored range, so a slot leaves exactly the cells it
 * entered. A slot covering more than kMaxCells goes to large_ instead, and Update re-inserts a
 * slot only when it has to.
 */
#include "platform/physics/StaticGrid.h"

#include <algorithm>

namespace platform {

StaticGrid::Range StaticGrid::RangeOf(Vector3 min, Vector3 max) const {
    // Both ends are inclusive: with cell size 2, bounds from -1 to 3 give cells -1 to 1.
    Range r;
    r.x0 = Cell(min.x);
    r.y0 = Cell(min.y);
    r.z0 = Cell(min.z);
    r.x1 = Cell(max.x);
    r.y1 = Cell(max.y);
    r.z1 = Cell(max.z);
    return r;
}

void StaticGrid::AddCells(uint32_t slot, const Range& r) {
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int z = r.z0; z <= r.z1; ++z) cells_[Key(x, y, z)].push_back(slot);
}

void StaticGrid::RemoveCells(uint32_t slot, const Range& r) {
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int z = r.z0; z <= r.z1; ++z) {
                auto it = cells_.find(Key(x, y, z));
                if (it == cells_.end()) continue;
                auto& v = it->second;
                auto pos = std::find(v.begin(), v.end(), slot);
                // Order within a cell carries no meaning, so the last slot fills the gap and
                // nothing shifts.
                if (pos != v.end()) {
                    *pos = v.back();
                    v.pop_back();
                }
            }
}

void StaticGrid::Insert(uint32_t slot, Vector3 min, Vector3 max) {
    if (slot >= ranges_.size()) {
        ranges_.resize(slot + 1);
        stamps_.resize(slot + 1, 0u);
    }
    // Otherwise the slot would stay listed in its old cells and be counted twice.
    if (ranges_[slot].present) Remove(slot);
    Range r = RangeOf(min, max);
    r.present = true;
    r.large = r.CellCount() > kMaxCells;
    if (r.large)
        large_.push_back(slot);
    else
        AddCells(slot, r);
    ranges_[slot] = r;
    ++count_;
}

void StaticGrid::Remove(uint32_t slot) {
    if (!Contains(slot)) return;
    Range& r = ranges_[slot];
    if (r.large)
        std::erase(large_, slot);
    else
        RemoveCells(slot, r);
    r = Range{};
    --count_;
}

void StaticGrid::Update(uint32_t slot, Vector3 min, Vector3 max) {
    if (!Contains(slot)) {
        Insert(slot, min, max);
        return;
    }
    Range next = RangeOf(min, max);
    const Range& cur = ranges_[slot];
    // Only cells are stored, not bounds, so a move within the same cells leaves nothing to change.
    if (!cur.large && next.SameCells(cur)) return;
    Remove(slot);
    Insert(slot, min, max);
}

}  // namespace platform
