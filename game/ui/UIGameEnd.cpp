#include "game/ui/UIGameEnd.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

// The screen's texts, reward and coin flow come with the screen itself.
void UIGameEnd::Initialize() {}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIGameEnd);
