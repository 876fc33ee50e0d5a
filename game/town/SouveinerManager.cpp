/*
 * Registers itself as the scene's shared souvenir list on waking and picks random entries from it.
 */
#include "game/town/SouveinerManager.h"

#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"

namespace dunmere {

void SouveinerManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

SouveinerItemScriptable* SouveinerManager::SellSouveinerItem() const {
    // An empty list has no valid index to draw; with three entries the index is 0, 1 or 2.
    if (SouveinerItemScriptables.empty()) return nullptr;
    const int index = platform::Random::Range(0, static_cast<int>(SouveinerItemScriptables.size()));
    return SouveinerItemScriptables[static_cast<std::size_t>(index)].get();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::SouveinerManager, FIELD(SouveinerItemScriptables), FIELD(UISouveinerBarColors));
