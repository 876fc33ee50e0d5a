#pragma once
// The path of a path tween: its waypoints (the start position first), a Catmull-Rom or straight curve through them,
// and a table of sampled lengths so that the mover runs at constant speed along the whole path.
#include <span>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

class TweenPath {
public:
    // Keeps the waypoints to pass after the start; Build adds the start when the tween begins.
    void SetWaypoints(std::span<const Vector3> waypoints, PathType type, int resolution);
    // Lays the curve out from `start` through the waypoints (offset by `start` when relative).
    void Build(Vector3 start, bool relative);
    // The point at fraction t (0..1) of the path's length; exactly the last waypoint at t = 1.
    Vector3 Evaluate(float t) const;
    Vector3 startPoint() const { return points_.empty() ? Vector3{} : points_.front(); }
    Vector3 endPoint() const { return points_.empty() ? Vector3{} : points_.back(); }
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    // Forgets the waypoints but keeps the buffers, so a pooled tween builds its next path without allocating.
    void Clear();

private:
    Vector3 SegmentPoint(std::size_t segment, float u) const;

    std::vector<Vector3> waypoints_;  // as given
    std::vector<Vector3> points_;     // start, then the waypoints
    std::vector<float> lengths_;      // cumulative length at each sample; resolution_ samples per segment
    PathType type_ = PathType::CatmullRom;
    int resolution_ = 10;  // samples per segment for the length table, >= 1
};

}  // namespace platform
