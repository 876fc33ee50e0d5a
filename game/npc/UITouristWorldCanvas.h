#pragma once
// The panel above a tourist that shows the souvenir it just bought: the icon rises and fades, then the panel
// hides again.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace dunmere {

class UITouristWorldCanvas : public platform::Behaviour {
public:
    static constexpr float RiseHeight = 2.5f;
    static constexpr float RiseSeconds = 2;
    static constexpr float FadeDelay = 1;
    static constexpr float FadeSeconds = 2;

    platform::Ref<platform::GameObject> PanelObj;  // carries the CanvasGroup that fades
    platform::Ref<platform::Image> ItemImage;
    platform::Vector3 initialPos;  // the panel's place relative to the canvas, recorded when it starts

    void SetItemImage(platform::Sprite* itemSprite);

protected:
    void Start() override;

private:
    void RecordInitialPos();
    bool recorded_ = false;
};

}  // namespace dunmere
