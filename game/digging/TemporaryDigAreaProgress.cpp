/*
 * Numbers a patch of trees by list position, hides those already cut, and swaps the player's tool
 * as the player's collider enters and leaves the trigger.
 */
#include "game/digging/TemporaryDigAreaProgress.h"

#include "game/artifacts/Tree.h"
#include "game/player/PlayerManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void TemporaryDigAreaProgress::Start() {
    for (std::size_t i = 0; i < TreeList.size(); ++i) {
        Tree* tree = TreeList[i].get();
        if (!tree) continue;
        // An empty slot still uses up its number: with firstTreeIndex 10, slot 2 gets 12 even if
        // slot 1 is empty. Set before IsTreeCut is asked, because trees are stored by Index.
        tree->Index = firstTreeIndex + static_cast<int>(i);
        tree->gameObject().SetActive(!tree->IsTreeCut());
    }
}

void TemporaryDigAreaProgress::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (PlayerManager* player = PlayerManager::Instance()) player->UpdatePlayerTool(PlayerToolType::AxeTool);
}

void TemporaryDigAreaProgress::OnTriggerExit(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (PlayerManager* player = PlayerManager::Instance()) player->UpdatePlayerTool(PlayerToolType::None);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TemporaryDigAreaProgress, FIELD(TreeList), FIELD(firstTreeIndex));
