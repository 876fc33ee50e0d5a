/*
 * Keeps a label equal to the stored artifact count, drawn once at start and again on each
 * OnArtifactUpdate.
 */
#include "game/economy/UIArtifactAmountText.h"

#include <string>

#include "game/foundation/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIArtifactAmountText::Start() {
    if (!amountText) amountText = GetComponent<platform::Text>();
    SetText();
    onArtifactUpdate_ = DataManager::OnArtifactUpdate.Add([this] { SetText(); });
}

// The subscribed lambda captures this, so the subscription must not outlive the object.
void UIArtifactAmountText::OnDestroy() { onArtifactUpdate_.Reset(); }

void UIArtifactAmountText::SetText() {
    if (amountText) amountText->SetText(std::to_string(DataManager::ArtifactAmount()));
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIArtifactAmountText, FIELD(amountText));
