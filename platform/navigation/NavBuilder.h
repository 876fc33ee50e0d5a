#pragma once
// Bakes navigation meshes with Recast from collider shapes.
//
// Input reduction: boxes standing upright, spheres and upright capsules are not turned into triangles; their
// solid columns go straight into the voxel grid cell by cell (the cells whose centres they cover), which is exact
// for them and costs one span per cell. Tilted boxes and capsules are rasterised as triangles. Bakes larger than
// one tile are split into tiles that worker threads build in parallel; single tiles build on the calling thread.
// Regions are partitioned monotonically: they never enclose holes, so their outlines stay short and Recast's
// polygon merging (cubic in an outline's length) stays cheap around obstacles. There is no detail mesh: the
// surfaces here are flat or planar, and heights come from the polygons.
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavBuildSettings.h"
#include "platform/navigation/NavBuildSource.h"
#include "platform/navigation/NavData.h"

namespace platform {

class NavBuilder {
public:
    // Null (and `error` set) when nothing walkable came out or Recast failed.
    static std::unique_ptr<NavData> Build(const NavBuildSettings& settings, const std::vector<NavBuildSource>& sources,
                                          std::string* error);
};

}  // namespace platform
