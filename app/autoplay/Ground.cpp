/*
 * Turns the boxes of drawn things into a grid of free and blocked cells, then finds a walk over
 * it. Survey has to run first: it sets the origin, size and cells that the rest only read. Until
 * it finds a floor, Cell answers -1 for each point, so Clear is false and Way is empty. Way moves
 * both ends to free cells, tries the straight line, then searches cell by cell and uses Clear
 * again to join the cells into long legs. Height only sorts floors from walls; the rest works on x
 * and z.
 */
#include "app/autoplay/Ground.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>

namespace dunmere::autoplay {

namespace {

using platform::Vector3;

constexpr float kCell = 0.5f;
constexpr float kWallMargin = 0.6f;  // the character's half width and a little

// A footprint seen from above, in world metres.
struct Box {
    float x0, z0, x1, z1;
};

}  // namespace

// Rebuilds the whole grid; nothing carries over from an earlier survey. Things are sorted by the
// shape of their box alone, never by name, while those in `avoid` become walls whatever their size
// or distance, and `fill` later clips them to the grid.
void Ground::Survey(const Sight& s, Vector3 around, float reach, const std::vector<const SeenThing*>& avoid) {
    std::vector<Box> floors, walls;
    for (const SeenThing* t : avoid)
        walls.push_back({t->lo.x - kWallMargin, t->lo.z - kWallMargin, t->hi.x + kWallMargin, t->hi.z + kWallMargin});
    for (const SeenThing& t : s.things) {
        const Vector3 size = t.hi - t.lo;
        if (t.hi.x < around.x - reach || t.lo.x > around.x + reach) continue;
        // A solid slab whose top is at walking height.
        if (std::abs(t.hi.y) < 0.15f && size.y >= 0.3f && size.x >= 2.0f && size.z >= 2.0f)
            floors.push_back({t.lo.x, t.lo.z, t.hi.x, t.hi.z});
        // Something standing on the ground, taller than a step and wider than a post.
        else if (t.lo.y < 0.5f && t.hi.y > 1.0f && size.x >= 1.5f && size.z >= 1.5f)
            walls.push_back({t.lo.x - kWallMargin, t.lo.z - kWallMargin, t.hi.x + kWallMargin, t.hi.z + kWallMargin});
    }
    // Emptied before the early return, so a view without floors leaves surveyed() false rather
    // than the old grid in use.
    width_ = depth_ = 0;
    free_.clear();
    if (floors.empty()) return;
    Box all = floors.front();
    for (const Box& b : floors)
        all = {std::min(all.x0, b.x0), std::min(all.z0, b.z0), std::max(all.x1, b.x1), std::max(all.z1, b.z1)};
    // Only x is cut to the reach; along z the grid runs the full length of the floors found.
    all.x0 = std::max(all.x0, around.x - reach);
    all.x1 = std::min(all.x1, around.x + reach);
    x0_ = all.x0;
    z0_ = all.z0;
    width_ = static_cast<int>(std::ceil((all.x1 - all.x0) / kCell));
    depth_ = static_cast<int>(std::ceil((all.z1 - all.z0) / kCell));
    std::vector<uint8_t> ground(static_cast<std::size_t>(width_ * depth_), 0);
    // Sets the cells whose centre lies inside the box, clipped to the grid. A box from 1.0 to 2.0
    // m past the origin gives ceil(2 - 0.5) = 2 to floor(4 - 0.5) = 3, the cells centred at 1.25
    // and 1.75 m.
    const auto fill = [&](const Box& b, std::vector<uint8_t>& grid, uint8_t value) {
        const int i0 = std::max(0, static_cast<int>(std::ceil((b.x0 - x0_) / kCell - 0.5f)));
        const int i1 = std::min(width_ - 1, static_cast<int>(std::floor((b.x1 - x0_) / kCell - 0.5f)));
        const int k0 = std::max(0, static_cast<int>(std::ceil((b.z0 - z0_) / kCell - 0.5f)));
        const int k1 = std::min(depth_ - 1, static_cast<int>(std::floor((b.z1 - z0_) / kCell - 0.5f)));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) grid[static_cast<std::size_t>(k * width_ + i)] = value;
    };
    for (const Box& b : floors) fill(b, ground, 1);
    // Keep off the edges: a cell is free when the ground goes on around it.
    free_.assign(ground.size(), 0);
    // The outermost ring is skipped and so stays blocked, which also keeps the neighbour lookups
    // inside the grid. A strip of ground three cells wide keeps one free line, and one of two
    // cells keeps none.
    for (int k = 1; k + 1 < depth_; ++k)
        for (int i = 1; i + 1 < width_; ++i) {
            bool all8 = true;
            for (int dk = -1; dk <= 1 && all8; ++dk)
                for (int di = -1; di <= 1 && all8; ++di)
                    all8 = ground[static_cast<std::size_t>((k + dk) * width_ + i + di)] != 0;
            free_[static_cast<std::size_t>(k * width_ + i)] = all8;
        }
    // Walls come after the edge pass because their boxes already hold the margin; cut out of
    // `ground` earlier, they would grow by another cell.
    for (const Box& b : walls) fill(b, free_, 0);
}

// Rounds down rather than toward zero, so a point just below the origin gives -1 and not cell 0.
// Both indices are checked before they are joined, or a point past the right edge would land in
// the next row.
int Ground::Cell(Vector3 p) const {
    const int i = static_cast<int>(std::floor((p.x - x0_) / kCell));
    const int k = static_cast<int>(std::floor((p.z - z0_) / kCell));
    if (i < 0 || k < 0 || i >= width_ || k >= depth_) return -1;
    return k * width_ + i;
}

Vector3 Ground::Centre(int cell) const {
    return {x0_ + (static_cast<float>(cell % width_) + 0.5f) * kCell, 0,
            z0_ + (static_cast<float>(cell / width_) + 0.5f) * kCell};
}

// Spreads over blocked cells too, so nearest means fewest steps along the axes, not the shortest
// walk. It goes at most 24 steps, 12 m, from the start.
int Ground::NearestFree(int cell) const {
    if (cell < 0) return -1;
    if (Free(cell)) return cell;
    std::vector<uint8_t> seen(free_.size(), 0);
    std::deque<int> open{cell};
    seen[static_cast<std::size_t>(cell)] = 1;
    while (!open.empty()) {
        const int c = open.front();
        open.pop_front();
        if (Free(c)) return c;
        const int i = c % width_, k = c / width_;
        for (auto [di, dk] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int ni = i + di, nk = k + dk;
            if (ni < 0 || nk < 0 || ni >= width_ || nk >= depth_) continue;
            const int n = nk * width_ + ni;
            if (seen[static_cast<std::size_t>(n)]) continue;
            seen[static_cast<std::size_t>(n)] = 1;
            // Far enough: give up rather than flood the grid.
            if (std::abs(ni - cell % width_) + std::abs(nk - cell / width_) > 24) continue;
            open.push_back(n);
        }
    }
    return -1;
}

bool Ground::Clear(Vector3 a, Vector3 b) const {
    Vector3 d = b - a;
    d.y = 0;
    const float length = d.magnitude();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell * 0.4f))));
    for (int n = 0; n <= steps; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(steps);
        if (!Free(Cell(a + d * t))) return false;
    }
    return true;
}

std::vector<Vector3> Ground::Way(Vector3 from, Vector3 to) const {
    const int start = NearestFree(Cell(from)), goal = NearestFree(Cell(to));
    if (start < 0 || goal < 0) return {};
    // A target on blocked ground, such as a point inside a wall's margin, is replaced by the
    // centre of the nearest free cell.
    const Vector3 end = Free(Cell(to)) ? to : Centre(goal);
    if (start == goal || Clear(from, end)) return {end};

    // A* over the cells, eight ways, never cutting a blocked corner.
    const std::size_t n = free_.size();
    std::vector<float> cost(n, std::numeric_limits<float>::max());
    std::vector<int> parent(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int gi = goal % width_, gk = goal / width_;
    // The cost in cells if nothing stood in the way: 5 across and 2 down is 5 + 0.41 * 2 = 5.83,
    // two diagonal steps and three straight ones. It never exceeds the real cost, which the search
    // needs to find the shortest way.
    const auto estimate = [&](int c) {
        const float di = static_cast<float>(std::abs(c % width_ - gi)),
                    dk = static_cast<float>(std::abs(c / width_ - gk));
        return std::max(di, dk) + 0.41421356f * std::min(di, dk);
    };
    cost[static_cast<std::size_t>(start)] = 0;
    open.push({estimate(start), start});
    while (!open.empty()) {
        const auto [f, c] = open.top();
        open.pop();
        if (c == goal) break;
        const float g = cost[static_cast<std::size_t>(c)];
        // A cell reached more cheaply is pushed again while its old entry stays queued; the small
        // tolerance keeps rounding from dropping a live one.
        if (f > g + estimate(c) + 1e-3f) continue;  // a stale entry
        const int i = c % width_, k = c / width_;
        for (int dk = -1; dk <= 1; ++dk)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dk) continue;
                const int ni = i + di, nk = k + dk;
                if (ni < 0 || nk < 0 || ni >= width_ || nk >= depth_) continue;
                const int next = nk * width_ + ni;
                if (!Free(next)) continue;
                if (di && dk && (!Free(k * width_ + ni) || !Free(nk * width_ + i))) continue;
                const float step = di && dk ? 1.41421356f : 1.0f;
                if (g + step < cost[static_cast<std::size_t>(next)]) {
                    cost[static_cast<std::size_t>(next)] = g + step;
                    parent[static_cast<std::size_t>(next)] = c;
                    open.push({g + step + estimate(next), next});
                }
            }
    }
    // Start and goal differ here, so a goal without a parent was never reached; the walk back
    // below relies on this check.
    if (parent[static_cast<std::size_t>(goal)] < 0) return {};
    std::vector<int> cells;
    for (int c = goal; c != start; c = parent[static_cast<std::size_t>(c)]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());

    // Straight legs: from each corner on to the furthest cell still in sight.
    std::vector<Vector3> way;
    Vector3 at = from;
    std::size_t next = 0;
    while (next < cells.size()) {
        std::size_t furthest = next;
        // The first cell of a leg is taken untested, which lets a character standing on blocked
        // ground step out. With ten cells and the first seven in view, the leg ends at the
        // seventh; if the other three are seen from there, `end` closes the way, two corners in
        // all.
        for (std::size_t j = next + 1; j < cells.size() && Clear(at, Centre(cells[j])); ++j) furthest = j;
        if (furthest + 1 == cells.size()) break;
        at = Centre(cells[furthest]);
        way.push_back(at);
        next = furthest + 1;
    }
    way.push_back(end);
    return way;
}

}  // namespace dunmere::autoplay
