#pragma once
// A patch of trees beside a dig site: it shows only the trees not yet cut, and puts the axe in the player's hand
// while the player is inside it.
#include <vector>

#include "platform/core/Component.h"

namespace dunmere {

class Tree;

class TemporaryDigAreaProgress : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";

    std::vector<platform::Ref<Tree>> TreeList;
    // The Index of the first tree; the others follow in list order. Trees are stored by Index alone, so patches
    // must use ranges that do not overlap (a shared index would cut a tree in every patch at once).
    int firstTreeIndex = 0;

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace dunmere
