/*
 * Turns a list of waypoints into a curve that is walked by distance. Build samples each segment at
 * even parameter steps and sums the straight distances between samples; Evaluate searches that
 * table to turn a fraction of the length into a segment and a curve parameter. Build has to run
 * after SetWaypoints and before Evaluate, because the table is indexed by resolution_.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace platform {

void TweenPath::SetWaypoints(std::span<const Vector3> waypoints, PathType type, int resolution) {
    waypoints_.assign(waypoints.begin(), waypoints.end());
    type_ = type;
    // At least one sample per segment, since Build and Evaluate both divide by this count.
    resolution_ = std::max(1, resolution);
}

void TweenPath::Clear() {
    waypoints_.clear();
    points_.clear();
    lengths_.clear();
}

void TweenPath::Build(Vector3 start, bool relative) {
    points_.clear();
    points_.push_back(start);
    // Relative waypoints are each offset from the start, not from the one before: from x = 1,
    // waypoints 2 and 3 land at 3 and 4.
    for (Vector3 w : waypoints_) points_.push_back(relative ? start + w : w);
    lengths_.clear();
    lengths_.push_back(0.0f);
    const std::size_t segments = points_.size() - 1;
    float total = 0.0f;
    Vector3 previous = start;
    for (std::size_t s = 0; s < segments; ++s)
        for (int j = 1; j <= resolution_; ++j) {
            Vector3 p = SegmentPoint(s, static_cast<float>(j) / static_cast<float>(resolution_));
            total += Vector3::Distance(previous, p);
            lengths_.push_back(total);
            previous = p;
        }
}

Vector3 TweenPath::SegmentPoint(std::size_t s, float u) const {
    const Vector3 p1 = points_[s];
    const Vector3 p2 = points_[s + 1];
    if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    // The ends get mirrored control points, so the curve leaves the start towards the first waypoint and
    // arrives at the last one along the final segment's direction.
    const Vector3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 * 2.0f - p1;
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 TweenPath::Evaluate(float t) const {
    if (points_.size() < 2) return startPoint();
    if (t >= 1.0f) return points_.back();
    if (t <= 0.0f) return points_.front();
    const float total = lengths_.back();
    if (total <= 0.0f) return points_.back();
    // The sample interval holding the distance, then the curve parameter by linear interpolation inside it.
    const float d = t * total;
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - lengths_.begin())) - 1;
    // k is the last sample at or before d; the cap keeps k + 1 inside the table if rounding brings
    // d up to the total.
    k = std::min(k, lengths_.size() - 2);
    const float span = lengths_[k + 1] - lengths_[k];
    const float frac = span > 0.0f ? (d - lengths_[k]) / span : 0.0f;
    // With resolution_ 10, k = 23 and frac 0.5 give segment 2 and u = (3 + 0.5) / 10 = 0.35.
    const std::size_t segment = k / static_cast<std::size_t>(resolution_);
    const float u =
        (static_cast<float>(k % static_cast<std::size_t>(resolution_)) + frac) / static_cast<float>(resolution_);
    return SegmentPoint(segment, u);
}

}  // namespace platform
