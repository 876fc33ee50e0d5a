/*
 * Grows a row of child transforms, one per helper manager event, and answers position queries from
 * it. Being children of the player, the slots move and turn with it without any per-frame work
 * here.
 */
#include "game/player/PlayerFollowData.h"

#include "game/npc/HelperManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void PlayerFollowData::Start() {
    if (HelperManager* helpers = HelperManager::Instance())
        onUpdateFollowPoint_ = helpers->OnUpdateFollowPoint.Add([this](int amount) { CreateFollowPoint(amount); });
}

void PlayerFollowData::CreateFollowPoint(int amount) {
    (void)amount;
    platform::GameObject& point = platform::GameObject::Create(FollowPointName, &transform());
    followTransList.emplace_back(&point.transform());
    // n already counts the new slot: the integer (n + 1) / 2 gives 1, 1, 2, 2, and n = 3 with
    // distanceX 1 lands at x = 2.
    const int n = static_cast<int>(followTransList.size());
    const float side = n % 2 == 1 ? 1.0f : -1.0f;
    point.transform().SetLocalPosition({side * distanceX * static_cast<float>((n + 1) / 2), 0, 0});
}

platform::Vector3 PlayerFollowData::GetFollowPos(int index) const {
    if (index < 0 || index >= static_cast<int>(followTransList.size())) return transform().position();
    const auto& slot = followTransList[static_cast<std::size_t>(index)];
    return slot ? slot->position() : transform().position();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerFollowData, FIELD(distanceX));
