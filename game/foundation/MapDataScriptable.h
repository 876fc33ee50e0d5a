#pragma once
// The authored data of one map: its index and name, the artifacts that can be buried on it, the materials of its
// dig grids by depth and the template of its bridge to the next map. Whether the map is open is stored under
// "isMapOpenKey" + Index.
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Prefab.h"
#include "platform/render/Material.h"

namespace dunmere {

class MapDataScriptable : public platform::DataAsset {
public:
    static constexpr const char* IsMapOpenKeyPrefix = "isMapOpenKey";

    int Index = 0;  // map index, from 0
    std::string Name;
    std::vector<platform::Ref<platform::Prefab>> ArtifactList;
    // Dig-grid materials by depth from the top layer: a grid of Y + 1 layers needs Y + 2 ground materials (tops;
    // the last one is the floor's) and Y + 1 bedrock materials (sides).
    std::vector<platform::Ref<platform::Material>> DCGroundMatList;
    std::vector<platform::Ref<platform::Material>> DCBedRockMatList;
    platform::Ref<platform::Prefab> BridgeTemplate;

    bool IsMapUnlock() const;
    void SetIsMapUnlock(bool open);
};

}  // namespace dunmere
