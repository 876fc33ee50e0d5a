#include "game/npc/UITouristWorldCanvas.h"

#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/CanvasGroup.h"

namespace dunmere {

void UITouristWorldCanvas::Start() { RecordInitialPos(); }

void UITouristWorldCanvas::RecordInitialPos() {
    if (recorded_ || !PanelObj) return;
    // Relative to the canvas: the tourist walks on, so a world position would put the panel back where the
    // tourist once stood.
    initialPos = PanelObj->transform().localPosition();
    recorded_ = true;
}

void UITouristWorldCanvas::SetItemImage(platform::Sprite* itemSprite) {
    // The canvas is shown in the frame of the sale, before its Start has run.
    RecordInitialPos();
    if (ItemImage) {
        ItemImage->SetSprite(itemSprite);
        ItemImage->SetNativeSize();
    }
    if (!PanelObj) return;
    platform::Transform& panel = PanelObj->transform();
    platform::KillTweens(panel);
    panel.SetLocalPosition(initialPos);
    platform::TweenMoveY(panel, transform().position().y + RiseHeight, RiseSeconds);
    platform::CanvasGroup* group = PanelObj->GetComponent<platform::CanvasGroup>();
    if (!group) return;
    platform::KillTweens(*group);
    // A panel faded out by an earlier sale starts opaque again.
    group->SetAlpha(1);
    platform::Ref<platform::GameObject> self(&gameObject());
    platform::Ref<platform::Transform> panelRef(&panel);
    const platform::Vector3 home = initialPos;
    platform::TweenFade(*group, 0, FadeSeconds).SetDelay(FadeDelay).OnComplete([self, panelRef, home] {
        if (panelRef) panelRef->SetLocalPosition(home);
        if (self) self->SetActive(false);
    });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UITouristWorldCanvas, FIELD(PanelObj), FIELD(ItemImage));
