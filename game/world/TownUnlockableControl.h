#pragma once
// The tutorial gate of a locked town building: closed (CanNotAreaObj shown) until the tutorial opens the town
// building of its TownType; then the unlock trigger (UnlockAreaObj) shows. Stored like the dig-site gate.
#include "game/world/TownType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace dunmere {

class TownUnlockableControl : public platform::Behaviour {
public:
    dunmere::TownType TownType = TownType::Upgrade;
    platform::Ref<platform::GameObject> UnlockAreaObj;
    platform::Ref<platform::GameObject> CanNotAreaObj;
    int index = 0;  // the index of the nearest holder above, taken when it wakes

    bool isUnlockable() const;
    void SetIsUnlockable(bool open);
    void SetTutorialCompleted(dunmere::TownType type);
    void SetCurrentAreaObj();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Subscription onTutorialCompleted_;
};

}  // namespace dunmere
