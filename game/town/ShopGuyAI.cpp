/*
 * Looks up the animator under this object on waking and fires its greeting trigger on request;
 * without an animator the greeting does nothing.
 */
#include "game/town/ShopGuyAI.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void ShopGuyAI::Awake() {
    shopGuyAnim = platform::Ref<platform::Animator>(GetComponentInChildren<platform::Animator>());
}

void ShopGuyAI::SetGreetingAnim() {
    if (shopGuyAnim) shopGuyAnim->SetTrigger(GreetTrigger);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::ShopGuyAI);
