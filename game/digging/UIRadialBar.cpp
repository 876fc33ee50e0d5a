#include "game/digging/UIRadialBar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"

namespace dunmere {

void UIRadialBar::FillRadialBar(std::function<void(bool)> action) {
    StopAllCoroutines();
    StartCoroutine(Fill(std::move(action)));
}

platform::Routine UIRadialBar::Fill(std::function<void(bool)> action) {
    if (progressImage) progressImage->SetFillAmount(0);
    float t = 0;
    for (;;) {
        co_await platform::NextFrame{};
        t += platform::Time::deltaTime();
        if (t >= FillDuration) co_return;
        const float fill = platform::Mathf::Lerp(0, FillEnd, t / FillDuration);
        if (progressImage) progressImage->SetFillAmount(fill);
        if (fill >= ConfirmFill) {
            // Hide first: the action may start another fill on this bar, which must not be stopped with this one.
            gameObject().SetActive(false);
            if (action) action(true);
            co_return;
        }
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIRadialBar, FIELD(progressImage));
