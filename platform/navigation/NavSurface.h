#pragma once
// A walkable surface baked at run time: BuildNavMesh collects the physics colliders (boxes, spheres, capsules)
// of its children, of a volume or of the whole scene, and bakes them with Recast into a mesh that agents walk on
// and queries sample while the surface is enabled. Disabling it takes its mesh out of use, enabling it puts it
// back, RemoveData drops it. Several surfaces can be in use at once; agents stand on whichever is under them.
//
// The mesh is baked in world space: moving the surface afterwards does not move the mesh (bake again). Trigger
// colliders and colliders of objects with a NavAgent are not collected.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavBuildSettings.h"
#include "platform/navigation/NavBuildSource.h"

namespace platform {

class NavData;

enum class CollectObjects { All = 0, Volume = 1, Children = 2 };

class NavSurface : public Component {
public:
    NavSurface();
    ~NavSurface() override;

    CollectObjects collectObjects = CollectObjects::Children;
    Vector3 size{10, 10, 10};  // the volume collected (CollectObjects::Volume), in the surface's local space
    Vector3 center{0, 2, 0};
    int layerMask = -1;   // object layers collected
    int defaultArea = 0;  // navigation area of the collected geometry ("Map" is 3), 0..15
    bool ignoreNavMeshAgent = true;

    float agentRadius = 0.5f;  // world units, > 0
    float agentHeight = 2.0f;  // world units, > 0
    float agentClimb = 0.4f;   // world units, >= 0
    float agentSlope = 45.0f;  // degrees, 0..90
    // Cell size of the voxel grid. Without an override it is agentRadius: the world is built of unit cubes and
    // upright boxes, whose edges and the agent's clearance then fall on cell borders, so finer cells would add
    // cost without precision. Override it for fine round or slanted geometry.
    bool overrideVoxelSize = false;
    float voxelSize = 0.5f;  // world units, > 0
    bool overrideTileSize = false;
    int tileSize = 128;  // cells per tile side (default 128)

    // Bakes now from the colliders as they are; an empty or failed bake logs a warning and leaves no data.
    void BuildNavMesh();
    // Collects the colliders as they are now and bakes them on a worker thread (a bake of the whole world takes
    // milliseconds that a frame does not have): the mesh in use stays in use until the new one replaces it at the
    // start of the kHandOverFrames-th frame after, waiting for the worker then if it is not done (so a run with a
    // fixed step stays the same frame for frame). A later bake of either kind supersedes one still running.
    void BuildNavMeshAsync();
    bool isBaking() const { return handOverHook_ >= 0; }
    static constexpr int kHandOverFrames = 4;
    // Takes the mesh out of use and drops it.
    void RemoveData();
    bool hasData() const { return data_ != nullptr; }
    NavData* navMeshData() const { return data_.get(); }
    // The settings a bake uses.
    NavBuildSettings BuildSettings() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Baked {
        std::unique_ptr<NavData> data;
        std::string error;
    };
    std::vector<NavBuildSource> CollectSources() const;
    void Adopt(std::unique_ptr<NavData> baked, const std::string& error);
    // Waits for a bake under way and drops what it made.
    void AbandonBake();
    void HandOver();

    std::unique_ptr<NavData> data_;
    std::thread worker_;
    std::unique_ptr<Baked> baked_;  // written by the worker, read once it has been joined
    int64_t handOverFrame_ = 0;
    int handOverHook_ = -1;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::CollectObjects> {
    static constexpr std::pair<const char*, platform::CollectObjects> list[] = {
        {"All", platform::CollectObjects::All},
        {"Volume", platform::CollectObjects::Volume},
        {"Children", platform::CollectObjects::Children},
    };
    static constexpr const std::pair<const char*, platform::CollectObjects>* names = list;
    static constexpr std::size_t count = 3;
};
