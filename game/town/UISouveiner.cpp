/*
 * Builds one row for each souvenir the manager lists, then hands the walkthrough its buttons. The
 * rows are made once, at start, and afterwards refresh themselves through their own subscriptions.
 */
#include "game/town/UISouveiner.h"

#include "game/town/SouveinerManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UISouveiner::Start() {
    UITownBase::Start();
    if (SouveinerManager* souvenirs = SouveinerManager::Instance(); souvenirs && uITownContentTemplate) {
        for (const platform::Ref<SouveinerItemScriptable>& content : souvenirs->SouveinerItemScriptables) {
            // The number of rows made so far serves as the index, so the first row keeps the
            // template's place and the next sits one spacing lower.
            UITownContent* row =
                UITownContent::MakeRow(*uITownContentTemplate, ButtonsParent.get(), uITownContents.size(), rowSpacing);
            // Every row comes from the same template, so one without the row component ends the
            // loop.
            if (!row) break;
            row->Initialize(content.get(), GetTownType());
            uITownContents.emplace_back(row);
        }
    }
    // This has to follow the loop, because the first row's unlock button is the walkthrough's
    // first target.
    SendTutorialButtons();
}

void UISouveiner::SendTutorialButtons() {
    // A screen without rows is an authoring error; its walkthrough then points at the exit only.
    if (!uITownContents.empty() && uITownContents.front())
        tutorialButtons.emplace_back(uITownContents.front()->GetUnlockButton());
    tutorialButtons.push_back(exitButton);
    HandTutorialButtons();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UISouveiner, FIELD(exitButton), FIELD(uITownContentTemplate), FIELD(ButtonsParent),
                  FIELD(rowSpacing));
