#include "game/digging/DynamiteBlast.h"

#include <algorithm>
#include <utility>

#include "game/digging/DigArea.h"
#include "game/digging/DigableCube.h"
#include "game/player/PlayerDigger.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

namespace {

bool Alive(const platform::Ref<DigableCube>& cube) { return cube && cube->isAlive; }

}  // namespace

int DynamiteBlast::Throw(DigArea& area, int range, platform::Prefab* dynamiteTemplate,
                         platform::Prefab* explosionTemplate, PlayerDigger& digger,
                         std::vector<DynamitedCubeData>& layers) {
    layers.clear();
    const int current = area.currentData.currentLevel;
    if (current < 0 || current >= area.LevelCount()) {
        platform::Debug::LogWarning("Dynamite thrown into a finished dig site", &area);
        return 0;
    }

    // The dynamite lands at the centre of what is left of the current layer.
    platform::Vector3 centre{};
    int alive = 0;
    for (const auto& cube : area.DigLevels[static_cast<std::size_t>(current)].Cubes)
        if (Alive(cube)) {
            centre += cube->transform().position();
            ++alive;
        }
    if (alive > 0) centre = centre / static_cast<float>(alive);
    platform::GameObject* dynamite = dynamiteTemplate ? &platform::Instantiate(*dynamiteTemplate, nullptr) : nullptr;
    if (dynamite) dynamite->transform().SetPosition(centre);

    // Layers from the current one down, until one alone holds more than the range.
    for (int i = current; i < area.LevelCount(); ++i) {
        DynamitedCubeData& data = layers.emplace_back();
        for (const auto& cube : area.DigLevels[static_cast<std::size_t>(i)].Cubes)
            if (Alive(cube)) data.Cubes.push_back(cube);
        if (static_cast<int>(data.Cubes.size()) > range) break;
    }

    // Layer by layer, nearest the dynamite first; equal distances keep the layer's order.
    std::vector<platform::Ref<DigableCube>> order;
    std::vector<std::pair<float, platform::Ref<DigableCube>>> byDistance;
    for (const DynamitedCubeData& data : layers) {
        byDistance.clear();
        for (const auto& cube : data.Cubes)
            byDistance.emplace_back((cube->transform().position() - centre).sqrMagnitude(), cube);
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : byDistance) order.push_back(std::move(entry.second));
    }

    const int count = std::min(static_cast<int>(order.size()), std::max(range, 0));
    // Each dug cube rewrites its site's record: one commit for the whole blast instead of one per cube.
    platform::Prefs::Batch batch;
    for (int n = 0; n < count; ++n) {
        DigableCube* cube = order[static_cast<std::size_t>(n)].get();
        if (!cube) continue;
        if (n % ExplosionEvery == 0 && explosionTemplate) {
            platform::GameObject& effect = platform::Instantiate(*explosionTemplate, cube->transform().position(),
                                                                 platform::Quaternion::identity(), nullptr);
            platform::Destroy(effect, ExplosionLifetime);
        }
        digger.DigCube(*cube, true);
    }

    if (dynamite) platform::Destroy(*dynamite);
    return count;
}

}  // namespace dunmere
