#pragma once
// A souvenir sold to tourists at the souvenir shop: a content whose value is what a tourist pays for it.
#include "game/foundation/ContentScriptableBase.h"

namespace dunmere {

class SouveinerItemScriptable : public ContentScriptableBase {};

}  // namespace dunmere
