/*
 * Passes lifetime as the delay for removing its own object; zero qualifies too, only negatives
 * skip it.
 */
#include "game/ui/UIFlyingCoin.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIFlyingCoin::Start() {
    if (lifetime >= 0) platform::Destroy(gameObject(), lifetime);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIFlyingCoin, FIELD(lifetime));
