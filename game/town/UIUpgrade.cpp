/*
 * Fills the upgrade screen on Start: the upgrade manager's contents become rows in list order, and
 * then the walkthrough gets its targets. The hand-over must come last, because it takes the buy
 * button from the first finished row. Without a manager or a template no row is made, but the
 * hand-over still happens.
 */
#include "game/town/UIUpgrade.h"

#include "game/foundation/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIUpgrade::Start() {
    UITownBase::Start();
    if (UpgradeManager* upgrades = UpgradeManager::Instance(); upgrades && uITownContentTemplate) {
        for (const platform::Ref<UpgradeContentScriptable>& content : upgrades->UpgradeContentScriptableList) {
            // The number of rows made so far is the new row's index: the third gets 2, so at the
            // default spacing it stands 500 units below the first.
            UITownContent* row =
                UITownContent::MakeRow(*uITownContentTemplate, ContentsParent.get(), uITownContents.size(), rowSpacing);
            // The same template serves all contents, so one that yields no row now would yield
            // none later.
            if (!row) break;
            row->Initialize(content.get(), GetTownType());
            uITownContents.emplace_back(row);
        }
    }
    SendTutorialButtons();
}

void UIUpgrade::SendTutorialButtons() {
    // A screen without rows is an authoring error; its walkthrough then points at the exit only.
    if (!uITownContents.empty() && uITownContents.front())
        tutorialButtons.emplace_back(uITownContents.front()->GetUnlockButton());
    tutorialButtons.push_back(exitButton);
    HandTutorialButtons();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIUpgrade, FIELD(exitButton), FIELD(uITownContentTemplate), FIELD(ContentsParent),
                  FIELD(rowSpacing));
