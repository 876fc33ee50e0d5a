/*
 * Builds the level template chosen by the stored player level, starting over from the first once
 * the list is used up. Initialize returns the new object, or null after logging an error.
 */
#include "game/foundation/LevelManager.h"

#include "game/foundation/DataManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void LevelManager::Awake() { RegisterInstance(DuplicateRemoval::Component); }

platform::GameObject* LevelManager::Initialize() {
    const int count = static_cast<int>(Levels.size());
    // Must come before the remainder below, which would otherwise divide by zero.
    if (count == 0) {
        platform::Debug::LogError("LevelManager: no level templates to build", this);
        return nullptr;
    }
    // A stored level below zero (the store is not validated) still picks a template.
    int index = DataManager::CurrentLevel() % count;
    // The remainder keeps the level's sign: with 3 templates, level -1 gives -1 and then 2, while
    // level 7 gives 1 directly.
    if (index < 0) index += count;
    const platform::Prefab* level = Levels[static_cast<std::size_t>(index)].get();
    if (!level) {
        platform::Debug::LogError("LevelManager: level template " + std::to_string(index) + " is missing", this);
        return nullptr;
    }
    return &platform::Instantiate(*level);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::LevelManager, FIELD(Levels));
