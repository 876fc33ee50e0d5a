#pragma once
// A character that walks on the navigation mesh under it: to a destination along a planned path (with speed,
// acceleration, turning rate, braking and a stopping distance), or by a velocity that code sets every frame (the
// player steers this way), always staying on the mesh and sliding along its edges. Agents move in the
// navigation phase of the frame, after Update; they sit on the surface under them and follow its height.
//
// Paths are planned at once inside SetDestination (nearby re-targets just move the end of the current path), so
// `pathPending` reads false and `remainingDistance` is right straight after the call. Agents steer around each other
// over `Navigation::avoidancePredictionTime` seconds ahead; an agent whose velocity is set by code is avoided by the
// others but does not avoid them.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector.h"

namespace platform {

class NavData;
class NavigationWorld;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

class NavAgent : public Component {
public:
    NavAgent();
    ~NavAgent() override;

    float speed = 3.5f;             // world units per second, >= 0: top speed along a path
    float angularSpeed = 120.0f;    // degrees per second, >= 0: how fast the object turns to where it walks
    float acceleration = 8.0f;      // world units per second squared, >= 0: change of velocity along a path
    float stoppingDistance = 0.0f;  // world units, >= 0: the agent stops this far before its destination
    bool autoBraking = true;        // slow down before the destination instead of overshooting
    float radius = 0.5f;            // world units, > 0: for avoidance and for finding the mesh
    float height = 2.0f;            // world units, > 0
    float baseOffset = 0.0f;        // world units: the object stands this far above the mesh point
    int areaMask = -1;              // areas the agent may walk (Navigation::AllAreas)
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    int avoidancePriority = 50;  // 0..99; an agent ignores agents with a larger (less important) number
    bool updatePosition = true;  // the agent moves its object
    bool updateRotation = true;  // the agent turns its object towards where it walks

    // Plans a path to the mesh point nearest `target`; false (with an error logged) when the agent is not on a
    // mesh, false when no mesh point is near the target.
    bool SetDestination(Vector3 target);
    Vector3 destination() const;
    // Puts the agent on the mesh point nearest `position`, dropping its path; false when no mesh is near. On a
    // disabled agent it moves the object there, so enabling the agent places it on the mesh at that point.
    bool Warp(Vector3 position);
    void ResetPath();
    // Moves the agent by `offset` along the mesh now (sliding along edges).
    void Move(Vector3 offset);

    // The current velocity. Setting it moves the agent at that velocity in this frame's navigation step, in
    // place of its own steering; code that steers by velocity sets it every frame.
    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 v);
    // Where the agent's own steering wants to go this frame (world units per second).
    Vector3 desiredVelocity() const { return desired_; }
    Vector3 nextPosition() const { return position_; }
    // The next corner of the path (the destination on the last leg); the agent's position without a path.
    Vector3 steeringTarget() const;
    // Distance along the path to the destination; 0 without a path.
    float remainingDistance() const;
    bool pathPending() const { return false; }
    bool hasPath() const { return hasPath_; }
    bool isStopped() const { return isStopped_; }
    // A stopped agent brakes and stands, keeping its path; resuming walks on.
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    bool isOnSurface() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    struct State;
    // Frame steps run by the navigation world: choose the desired velocity, then (after avoidance) move.
    void PrepareMove();
    // After meshes came or went: keeps the agent's mesh if it is still there, else puts it on the one under it.
    void CatchUpWithMeshes();
    // Moves by one frame, its desired velocity first bent by `bend` (avoidance's, zero for none). A bend just
    // `looked` for is first kept off the walls and then kept for the frames until the next look; a kept one was
    // kept off them already.
    void Integrate(float deltaTime, Vector3 bend, bool looked);
    // `bend` with its part towards a wall of the polygon under the agent faded out as the agent nears that wall.
    Vector3 KeepOffWalls(const NavData& data, Vector3 bend) const;
    bool Locate(Vector3 near, int& dataId, uint64_t& poly, Vector3& point) const;
    bool Bind(Vector3 near, bool logFailure);
    bool Plan(Vector3 target);
    void Place(Vector3 meshPoint, uint64_t poly);
    // Moves along the surface towards `to` without leaving it (sliding along edges), following its height.
    void SlideAlongSurface(NavData& data, Vector3 to);
    // Moves along the planned path towards `to`, the path's start following over the polygons crossed.
    void WalkPath(NavData& data, Vector3 to);
    void WriteTransform(float deltaTime);
    bool CanAvoid() const;
    float ComputeRemaining() const;
    // The path's next corners (in the state), looked up after a change of the corridor, unless the agent only walked
    // on towards the first of them.
    int Corners() const;
    // The corridor changed: its corners, remaining distance and steering target are found again when next needed.
    void CorridorChanged();
    // After a step: whether the agent is still on its way to its next corner, so that its corners stand.
    bool StillHeadingAtCorner();
    // A new path or a new end: the corners of the whole path are looked up again when next needed.
    void PathChanged();
    void LookUpFarCorners(NavData& data) const;
    NavigationWorld& Nav() const;

    // At the end of a step: a walker's remaining distance and steering target, while its
    // corners stand, so that code asking for them next frame need not reach the path's state.
    void KeepRoute();
    // Drops corners KeepRoute looked up, should a mesh have come or gone since.
    void DropEarlyCorners() const;

    // What code that walks an agent reads every frame comes first: a crowd's agents do not stay in the near caches.
    NavigationWorld* world_ = nullptr;  // the context's world while the agent is enabled
    mutable float remaining_ = 0.0f;
    mutable Vector3 steer_;  // the steering target, while steerValid_
    mutable bool remainingValid_ = false;
    mutable bool steerValid_ = false;
    // The remaining distance was set by KeepRoute (as the steering target always is): it holds only while no mesh
    // came or went since.
    mutable bool remainingKept_ = false;
    mutable bool routeAsked_ = false;  // since the last step
    // The corners were looked up by KeepRoute, not on demand: they hold only while no mesh came or went since.
    mutable bool cornersEarly_ = false;
    bool hasPath_ = false;
    bool isStopped_ = false;
    bool velocitySet_ = false;
    int seenVersion_ = -1;  // navigation world version at the last check
    int dataId_ = 0;        // the mesh the agent stands on, 0 when none
    std::unique_ptr<State> state_;
    Vector3 position_;  // on the mesh
    Vector3 velocity_;
    Vector3 desired_;
    Vector3 lastWritten_;  // the object's position as the agent last set it; anything else is a teleport
    Vector3 avoidPush_;    // the bend avoidance gave its desired velocity when it last looked, off the walls
    int64_t avoidFrame_ = INT64_MIN / 2;  // the navigation world's avoidance pass that last looked
    Vector3 destination_;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::ObstacleAvoidanceType> {
    using E = platform::ObstacleAvoidanceType;
    static constexpr std::pair<const char*, E> list[] = {
        {"NoObstacleAvoidance", E::NoObstacleAvoidance},
        {"LowQualityObstacleAvoidance", E::LowQualityObstacleAvoidance},
        {"MedQualityObstacleAvoidance", E::MedQualityObstacleAvoidance},
        {"GoodQualityObstacleAvoidance", E::GoodQualityObstacleAvoidance},
        {"HighQualityObstacleAvoidance", E::HighQualityObstacleAvoidance},
    };
    static constexpr const std::pair<const char*, E>* names = list;
    static constexpr std::size_t count = 5;
};
