#pragma once
// The dig grid of a site: horizontal layers of equal cubes built at run time, dug from the top down. It decides
// the current layer, the walkable surface under it and the materials of each layer, and stores the progress of the
// current layer after every dug cube (under "DigArea" + Index) so a site resumes where it was left.
#include <cstdint>
#include <string>
#include <vector>

#include "game/digging/DigData.h"
#include "game/digging/DigLevel.h"
#include "game/digging/Vector3Int.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/navigation/NavSurface.h"
#include "platform/render/Material.h"

namespace dunmere {

class DigableCube;
class HolderAreaControl;
class MapDataScriptable;

class DigArea : public platform::Behaviour {
public:
    static constexpr const char* DigPlayerPrefKey = "DigArea";
    static constexpr int DigLayer = 8;  // object layer of cubes and floors, left out of the world's surface
    // Bounds of an authored grid: every cube is an object, so an absurd grid would exhaust memory or time.
    static constexpr int MaxGridExtent = 255;    // per axis: at most 256 cubes along it
    static constexpr int64_t MaxCubes = 100000;  // in the whole grid
    static constexpr float MaxCubeSize = 100;    // world units

    // Empty when `grid` and `size` are within the bounds; otherwise what is wrong.
    static std::string GridProblem(Vector3Int grid, float size);

    int Index = 0;  // the enclosing holder's Index, taken when the site starts
    platform::Ref<platform::NavSurface> currentNavSurface;
    platform::Ref<HolderAreaControl> holderAreaControl;
    platform::Ref<platform::Prefab> CubeTemplate;     // a DigableCube with a "Digable" collider and a two-slot renderer
    platform::Ref<platform::GameObject> GroundPlane;  // the floor: a 10 x 10 plane at scale 1, with a collider
    float cubeSize = 1;                               // edge of a cube, world units, > 0
    Vector3Int gridSize{15, 3, 15};                   // inclusive extent: (X + 1) x (Y + 1) x (Z + 1) cubes, each >= 0
    int currentLevelIndex = 0;                        // position in DigLevels of the layer being dug; 0 is the top
    std::vector<DigLevel> DigLevels;                  // top layer first
    DigData currentData;

    void GenerateCubes();
    void LoadSavedCubes();
    void ResetDataForNewLevel();
    // Shows every layer from the current one down and prepares the surface under the current layer.
    void ActivateArea();
    // Disables the current surface, then bakes and enables the one under the current layer (the next layer's, or
    // the floor's once the last layer is being dug or is done).
    void SetLevelNavMesh();
    // Records one dug cube of the current layer; cubes of other layers are ignored.
    void CubeDigged(DigableCube& cube);

    std::string SaveKey() const { return DigPlayerPrefKey + std::to_string(Index); }
    int LevelCount() const { return static_cast<int>(DigLevels.size()); }
    bool IsFinished() const { return currentLevelIndex >= LevelCount(); }
    // The map's grid materials by depth from the top (empty without map data).
    const std::vector<platform::Ref<platform::Material>>& GroundMaterials() const;
    const std::vector<platform::Ref<platform::Material>>& BedrockMaterials() const;
    MapDataScriptable* mapData() const { return mapData_.get(); }

protected:
    void Start() override;

private:
    platform::Ref<MapDataScriptable> mapData_;
};

}  // namespace dunmere
