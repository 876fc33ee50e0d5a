#include "game/artifacts/Tree.h"

#include "game/digging/TemporaryDigAreaProgress.h"
#include "game/foundation/DataManager.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void Tree::Start() { temporaryDigAreaProgress = GetComponentInParent<TemporaryDigAreaProgress>(); }

bool Tree::IsTreeCut() const { return DataManager::GetBool(treeSpawningKey + std::to_string(Index), false); }

void Tree::SetIsTreeCut(bool cut) { DataManager::SetBool(treeSpawningKey + std::to_string(Index), cut); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Tree, FIELD(Index), FIELD(isTriggered), FIELD(treeSpawningKey));
