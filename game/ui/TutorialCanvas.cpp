#include "game/ui/TutorialCanvas.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void TutorialCanvas::SetBridgeTutorial(bool isEnable) {
    if (TutorialHand) TutorialHand->SetActive(false);
    if (TutorialBridge) TutorialBridge->SetActive(isEnable);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TutorialCanvas, FIELD(TutorialHand), FIELD(TutorialBridge), FIELD(target));
