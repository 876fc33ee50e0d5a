/*
 * Formats a price into a text element, taken from the same object unless one is already set.
 */
#include "game/world/UIUnlockAmountText.h"

#include "game/economy/LargeIntToString.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIUnlockAmountText::Awake() {
    if (!unlockItemText) unlockItemText = GetComponent<platform::Text>();
}

void UIUnlockAmountText::SetAmountText(int64_t amount) {
    // Looked up again because a caller can reach a label before its Awake has run, such as one on
    // an inactive child.
    if (!unlockItemText) unlockItemText = GetComponent<platform::Text>();
    if (unlockItemText) unlockItemText->SetText("$ " + LargeIntToString(amount));
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIUnlockAmountText, FIELD(unlockItemText));
