/*
 * Keeps a label equal to the stored coin balance, read back from DataManager and shortened by
 * LargeIntToString.
 */
#include "game/economy/UICoinAmountText.h"

#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UICoinAmountText::Start() {
    if (!amountText) amountText = GetComponent<platform::Text>();
    // The event is raised only by writes, so the balance already in the store is drawn here first.
    SetText();
    onCurrencyUpdate_ = DataManager::OnCurrencyUpdate.Add([this] { SetText(); });
}

void UICoinAmountText::OnDestroy() { onCurrencyUpdate_.Reset(); }

void UICoinAmountText::SetText() {
    if (amountText) amountText->SetText(LargeIntToString(DataManager::Currency()));
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UICoinAmountText, FIELD(amountText));
