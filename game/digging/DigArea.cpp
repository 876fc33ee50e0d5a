/*
 * Builds a dig site as stacked layers of cubes and tracks how far it has been dug. Start looks up
 * the holder and the map data, builds the grid and then applies the stored progress to it. After
 * that CubeDigged marks each dug cube, moves on when the current layer has no living cube left,
 * and saves. DigLevels runs from the top layer down, so currentLevelIndex is also the number of
 * finished layers. The flags in currentData match the cubes of the current layer by position.
 */
#include "game/digging/DigArea.h"

#include <algorithm>

#include "game/digging/DigableCube.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/foundation/MapInfo.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace dunmere {

namespace {

// Stands in for the map's lists when there is no map data, so the lookups can return a reference
// and callers just see a size of zero.
const std::vector<platform::Ref<platform::Material>> kNoMaterials;

// Floors and layer holders bake from the physics colliders of their own children.
platform::NavSurface& AddSurface(platform::GameObject& go) {
    auto& surface = go.AddComponent<platform::NavSurface>();
    surface.collectObjects = platform::CollectObjects::Children;
    return surface;
}

}  // namespace

const std::vector<platform::Ref<platform::Material>>& DigArea::GroundMaterials() const {
    return mapData_ ? mapData_->DCGroundMatList : kNoMaterials;
}
const std::vector<platform::Ref<platform::Material>>& DigArea::BedrockMaterials() const {
    return mapData_ ? mapData_->DCBedRockMatList : kNoMaterials;
}

void DigArea::Start() {
    holderAreaControl = GetComponentInParent<HolderAreaControl>();
    if (holderAreaControl)
        Index = holderAreaControl->Index;
    else
        platform::Debug::LogError("DigArea '" + gameObject().name() + "' is not inside a holder", this);
    if (MapInfo* map = GetComponentInParent<MapInfo>()) mapData_ = map->MapData;
    if (!mapData_) platform::Debug::LogError("DigArea '" + gameObject().name() + "' has no map data above it", this);
    currentLevelIndex = 0;
    // Building reads the holder's unlock state and the map's materials, so both lookups come
    // first. Loading comes last because it needs the finished layers to check the record against.
    GenerateCubes();
    LoadSavedCubes();
}

// Returns the first problem found as text, or an empty string when the grid can be built.
std::string DigArea::GridProblem(Vector3Int grid, float size) {
    if (grid.x < 0 || grid.y < 0 || grid.z < 0) return "gridSize has a negative extent";
    if (grid.x > MaxGridExtent || grid.y > MaxGridExtent || grid.z > MaxGridExtent)
        return "gridSize extent above " + std::to_string(MaxGridExtent);
    // Extents are inclusive, so each axis has one cube more than its number: 15 x 1 x 15 makes 16
    // * 2 * 16 = 512 cubes. The first factor is 64 bits wide, which keeps the whole product from
    // overflowing an int.
    const int64_t cubes = int64_t{grid.x + 1} * (grid.y + 1) * (grid.z + 1);
    if (cubes > MaxCubes)
        return "gridSize makes " + std::to_string(cubes) + " cubes, above " + std::to_string(MaxCubes);
    // The comparisons are negated so that NaN is refused too: any comparison with NaN is false,
    // and a plain size <= 0 would let it through.
    if (!(size > 0) || !(size <= MaxCubeSize))
        return "cubeSize must be above 0 and at most " + std::to_string(static_cast<int>(MaxCubeSize));
    return {};
}

void DigArea::GenerateCubes() {
    if (const std::string problem = GridProblem(gridSize, cubeSize); !problem.empty()) {
        platform::Debug::LogError("DigArea " + std::to_string(Index) + ": " + problem + "; no grid is built", this);
        DigLevels.clear();
        return;
    }
    if (!CubeTemplate) {
        platform::Debug::LogError("DigArea " + std::to_string(Index) + " has no cube template", this);
        return;
    }
    const float s = cubeSize;
    const int X = std::max(gridSize.x, 0), Y = std::max(gridSize.y, 0), Z = std::max(gridSize.z, 0);
    // Materials are looked up by depth; say once when the map's lists are too short rather than once per cube.
    if (static_cast<int>(GroundMaterials().size()) < Y + 2 || static_cast<int>(BedrockMaterials().size()) < Y + 1)
        platform::Debug::LogError("DigArea " + std::to_string(Index) + ": the map's material lists are too short for " +
                                      std::to_string(Y + 1) + " layers (ground needs " + std::to_string(Y + 2) +
                                      ", bedrock " + std::to_string(Y + 1) + ")",
                                  this);
    const bool unlocked = holderAreaControl && holderAreaControl->IsUnlock();
    const platform::Vector3 sitePosition = transform().position();
    DigLevels.clear();
    DigLevels.reserve(static_cast<std::size_t>(Y) + 1);
    float lowest = -s / 2;
    // Layers from the bottom (k = 0, at -s/2 - s*Y) to the top (k = Y, at -s/2). Counting whole steps instead of
    // adding s to a float keeps the layer count exact for any cube size.
    for (int k = 0; k <= Y; ++k) {
        // With s = 1 and Y = 2 the layer centres lie at -2.5, -1.5 and -0.5, which puts the top
        // faces level with the site's origin.
        const float h = -s / 2 - s * static_cast<float>(Y - k);
        if (k == 0) lowest = h;
        platform::GameObject& holder = platform::GameObject::Create("Level: " + std::to_string(k));
        holder.transform().SetPositionAndRotation(sitePosition + platform::Vector3::up() * h,
                                                  platform::Quaternion::identity());
        holder.transform().SetParent(&transform(), true);
        DigLevel level;
        level.LevelParent = &holder;
        level.Cubes.reserve(static_cast<std::size_t>(X + 1) * static_cast<std::size_t>(Z + 1));
        for (int i = 0; i <= X; ++i) {
            // Centres the cubes on the site: X = 2 and s = 1 give -1, 0 and 1.
            const float x = -s * static_cast<float>(X) / 2 + s * static_cast<float>(i);
            for (int j = 0; j <= Z; ++j) {
                const float z = -s * static_cast<float>(Z) / 2 + s * static_cast<float>(j);
                platform::GameObject& go =
                    platform::Instantiate(*CubeTemplate, &holder.transform(), {{x, 0, z}, {s, s, s}});
                auto* cube = go.GetComponent<DigableCube>();
                if (!cube) {
                    // Every copy would be the same: say it once and build no grid.
                    platform::Debug::LogError(
                        "DigArea " + std::to_string(Index) + ": the cube template has no DigableCube", this);
                    platform::Destroy(&go);
                    platform::Destroy(&holder);
                    DigLevels.clear();
                    return;
                }
                // The cube at (i, j) gets position i * (Z + 1) + j, so with Z = 15 the cube (1, 2)
                // is number 18. Saved progress refers to cubes by this position; changing the loop
                // order would make stored flags point at other cubes.
                level.Cubes.emplace_back(cube);
                cube->Initialize(*this, k, Y);
            }
        }
        AddSurface(holder);
        // A locked site shows only its top layer.
        if (!unlocked && k != Y) holder.SetActive(false);
        // Layers are built bottom up but inserted at the front, so index 0 ends up as the top one.
        // With Y = 2, the holder named "Level: 2" becomes DigLevels[0], where digging starts.
        DigLevels.insert(DigLevels.begin(), std::move(level));
    }
    if (GroundPlane) {
        // The floor touches the bottom faces of the lowest layer, half a cube below its centre:
        // -2.5 - 0.5 = -3 for s = 1 and Y = 2.
        GroundPlane->transform().SetLocalPosition({0, lowest - s / 2, 0});
        GroundPlane->transform().SetLocalScale(
            {s * static_cast<float>(X) * 1.05f / 10, 1, s * static_cast<float>(Z) * 1.05f / 10});
        if (!GroundPlane->GetComponent<platform::NavSurface>()) AddSurface(*GroundPlane);
    }
}

// Brings a freshly built grid to the stored state: finished layers are hidden, dug cubes of the
// current layer are removed, and currentData is rebuilt to match. Without a usable record the
// layer set in Start stands and its flags are all cleared.
void DigArea::LoadSavedCubes() {
    const std::string key = SaveKey();
    std::optional<DigData> saved = JSONDataHelper::LoadData<DigData>(key);
    if (!saved) {
        // A record that could not be read was logged by the reader; the site's other state is left alone.
        if (platform::Prefs::HasKey(key))
            platform::Debug::LogWarning(
                "DigArea " + std::to_string(Index) + ": the stored progress is unreadable; the site counts as not dug",
                this);
        ResetDataForNewLevel();
        return;
    }
    int level = saved->currentLevel;
    // A value equal to the layer count is valid, as it marks a site that is dug to the bottom.
    if (level < 0 || level > LevelCount()) {
        // Out-of-range layers would index past the grid; the nearest layer that exists is the sound reading.
        const int fixed = std::clamp(level, 0, LevelCount());
        platform::Debug::LogWarning("DigArea " + std::to_string(Index) + ": stored layer " + std::to_string(level) +
                                        " is outside the grid; using layer " + std::to_string(fixed),
                                    this);
        level = fixed;
    }
    currentLevelIndex = level;
    for (int i = 0; i < level; ++i)
        if (DigLevels[static_cast<std::size_t>(i)].LevelParent)
            DigLevels[static_cast<std::size_t>(i)].LevelParent->SetActive(false);
    // A finished site has no current layer, so the lookup below would index past the end; its
    // record keeps an empty flag list.
    if (IsFinished()) {
        currentData = {currentLevelIndex, {}};
        return;
    }
    auto& cubes = DigLevels[static_cast<std::size_t>(level)].Cubes;
    std::vector<bool>& dug = saved->DiggedCubeIndexes;
    if (dug.size() != cubes.size())
        platform::Debug::LogWarning("DigArea " + std::to_string(Index) + ": the stored progress lists " +
                                        std::to_string(dug.size()) + " cubes, the layer has " +
                                        std::to_string(cubes.size()) + "; cubes without an entry count as not dug",
                                    this);
    // The record is made to fit the layer, so the next dug cube stores a list the layer can read back.
    dug.resize(cubes.size(), false);
    for (std::size_t i = 0; i < cubes.size(); ++i)
        if (dug[i] && cubes[i]) cubes[i]->Remove();
    currentData = {currentLevelIndex, std::move(dug)};
}

// Sizes the flags for the current layer, all false. Past the last layer the list stays empty.
void DigArea::ResetDataForNewLevel() {
    currentData = DigData{currentLevelIndex, {}};
    if (currentLevelIndex >= 0 && currentLevelIndex < LevelCount())
        currentData.DiggedCubeIndexes.assign(DigLevels[static_cast<std::size_t>(currentLevelIndex)].Cubes.size(),
                                             false);
}

// Shows the current layer and those below it, leaving finished ones hidden. This comes before the
// surface is built, because the bake works from the colliders of a layer's children.
void DigArea::ActivateArea() {
    for (int i = std::max(currentLevelIndex, 0); i < LevelCount(); ++i)
        if (auto& parent = DigLevels[static_cast<std::size_t>(i)].LevelParent) parent->SetActive(true);
    SetLevelNavMesh();
}

// Moves the walkable surface to the layer below the one being dug, or to the ground plane when
// there is none. With three layers, level 0 uses DigLevels[1], while levels 2 and 3 use the plane.
void DigArea::SetLevelNavMesh() {
    if (currentNavSurface) currentNavSurface->SetEnabled(false);
    platform::NavSurface* next = nullptr;
    const int below = currentLevelIndex + 1;
    if (below >= 0 && below < LevelCount()) {
        if (auto& parent = DigLevels[static_cast<std::size_t>(below)].LevelParent)
            next = parent->GetComponent<platform::NavSurface>();
    } else if (GroundPlane) {
        next = GroundPlane->GetComponent<platform::NavSurface>();
        const auto& ground = GroundMaterials();
        // The floor's material follows those of the layers: three layers read ground[3]. That is
        // why GenerateCubes asks for Y + 2 ground entries.
        const std::size_t floorSlot = DigLevels.size();
        if (auto* renderer = GroundPlane->GetComponent<platform::MeshRenderer>(); renderer && floorSlot < ground.size())
            renderer->SetSharedMaterial(ground[floorSlot].get());
    }
    currentNavSurface = next;
    if (!next) return;
    next->BuildNavMesh();
    next->SetEnabled(true);
}

void DigArea::CubeDigged(DigableCube& cube) {
    if (currentLevelIndex < 0 || currentLevelIndex >= LevelCount()) return;
    DigLevel& level = DigLevels[static_cast<std::size_t>(currentLevelIndex)];
    auto it = std::find(level.Cubes.begin(), level.Cubes.end(), &cube);
    // A cube that is not in the current layer changes nothing and is not saved.
    if (it == level.Cubes.end()) return;
    const auto position = static_cast<std::size_t>(it - level.Cubes.begin());
    if (position < currentData.DiggedCubeIndexes.size()) currentData.DiggedCubeIndexes[position] = true;
    // The cube's isAlive must already be false when it gets here, or the last cube of a layer
    // would keep that layer from finishing.
    const bool anyAlive = std::any_of(level.Cubes.begin(), level.Cubes.end(),
                                      [](const platform::Ref<DigableCube>& c) { return c && c->isAlive; });
    if (!anyAlive) {
        if (level.LevelParent) level.LevelParent->SetActive(false);
        // Raised before the two calls below, since both read it: one sizes the new layer's flags,
        // the other picks the next surface.
        ++currentLevelIndex;
        ResetDataForNewLevel();
        SetLevelNavMesh();
    }
    // Saved after a possible layer change, so the record names the new layer with clear flags and
    // loading can hide the finished one.
    JSONDataHelper::SaveData(currentData, SaveKey());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigArea, FIELD(Index), FIELD(CubeTemplate), FIELD(GroundPlane), FIELD(cubeSize),
                  FIELD(gridSize), FIELD(currentLevelIndex));
