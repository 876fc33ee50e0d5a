#pragma once
// The tutorial gate of a locked dig site: the plot cannot be bought (it shows CanNotAreaObj) until its tutorial
// step is done; then it shows its unlock trigger (UnlockAreaObj). The open gate is stored under
// "isUnlockableAreaKey" + the holder's index. A Sell gate opens as soon as it starts.
#include "game/ui/TutorialType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace dunmere {

class DigAreaUnlockableComtrol : public platform::Behaviour {
public:
    dunmere::TutorialType TutorialType = TutorialType::None;  // the step that opens the gate
    platform::Ref<platform::GameObject> UnlockAreaObj;        // the unlock trigger and its sign
    platform::Ref<platform::GameObject> CanNotAreaObj;        // the plot while it cannot be bought yet
    int index = 0;  // the index of the nearest holder above, taken when it wakes

    bool isUnlockable() const;
    void SetIsUnlockable(bool open);
    // Opens the gate when `type` is its step.
    void SetTutorialCompleted(dunmere::TutorialType type);
    void SetCurrentAreaObj();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Subscription onDigAreaCheck_;
};

}  // namespace dunmere
