/*
 * Finds the current worth of an upgrade by searching the scene's content list for its type.
 */
#include "game/foundation/UpgradeManager.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UpgradeManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

int UpgradeManager::GetValue(UpgradeContentType type) const {
    // List slots may be empty, so each is tested before its type is read.
    for (const auto& content : UpgradeContentScriptableList)
        if (content && content->Type == type) return content->GetValueAmount();
    platform::Debug::LogError("UpgradeManager: no upgrade content of type " + std::to_string(static_cast<int>(type)),
                              this);
    // Callers get 0 and carry on.
    return 0;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UpgradeManager, FIELD(UpgradeContentScriptableList), FIELD(UpgradeBarColors));
