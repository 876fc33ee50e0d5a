#pragma once
// Settings of one navigation-mesh bake: the agent it is made for and the resolution of the voxel grid.
namespace platform {

struct NavBuildSettings {
    float agentRadius = 0.5f;    // world units, > 0: walkable area keeps this far from edges and walls
    float agentHeight = 2.0f;    // world units, > 0: the clearance a walkable place needs
    float agentClimb = 0.4f;     // world units, >= 0: the highest step walked up or down
    float agentSlope = 45.0f;    // degrees, 0..90: the steepest walkable incline
    float voxelSize = 0.25f;     // world units, > 0: horizontal cell size of the voxel grid
    float voxelHeight = 0.1f;    // world units, > 0: vertical cell size; walkable heights snap to it
    int tileSize = 128;          // cells per tile side, 16..1024; larger bakes are tiled and built in parallel
    int maxThreads = 8;          // worker threads for tiled bakes, >= 1
    float minRegionArea = 1.0f;  // square world units: smaller islands are dropped
};

}  // namespace platform
