#pragma once
// The first map's tutorial: which steps are done (stored under "isTutoCompletionKey"), the arrow above the next
// step's place with a short camera fly-over to it, and the events that open the gated plots and town buildings.
#include <map>
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "game/ui/TutorialCompletionData.h"
#include "game/ui/TutorialDataStruct.h"
#include "game/ui/TutorialType.h"
#include "game/world/TownType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"

namespace dunmere {

class TutorialManager : public platform::Behaviour, public SceneSingleton<TutorialManager> {
public:
    static constexpr const char* CompletionKey = "isTutoCompletionKey";
    static constexpr const char* CameraPointName = "Camera_Tutorial_Camera_Transform";
    static constexpr float ArrowDelay = 0.55f;                   // seconds before the arrow appears
    static constexpr float ArrowHeight = 8;                      // world units above the step's point
    static constexpr float FlyOverTime = 0.5f;                   // seconds to the arrow
    static constexpr float LookTime = 1;                         // seconds looking at it
    static constexpr float ReturnTime = 0.25f;                   // seconds back to the player
    static constexpr platform::Vector3 CameraOffset{0, 7, -15};  // from the arrow

    std::vector<TutorialDataStruct> TutorialData;  // authored: the five steps in order
    std::map<TutorialType, platform::Ref<platform::Transform>> TutorialPointDic;
    TutorialCompletionData tutorialCompletionData;
    platform::Ref<platform::Prefab> TutorialArrowTemplate;
    platform::Ref<platform::GameObject> tutoArrowObj;  // the most recently spawned arrow

    platform::Event<TutorialType> OnDigAreaCheck;   // a step was stored as complete
    platform::Event<TownType> OnTutorialCompleted;  // open the purchase gate of that town building

    // The step's flag; a step missing from the record reads as not done (and is logged).
    bool IsCurrentTutoCompleted(TutorialType type) const;
    // Sets the flag in memory only; it is stored with the next store of the record.
    void MarkCompletedInMemory(TutorialType type);
    // Sets the flag, raises OnDigAreaCheck and stores the record.
    void SaveCompletionData(TutorialType type);
    void SpawnTutorialArrow(TutorialType type);
    void DestroyArrow();
    void SetTownUnlock(TownType type) { OnTutorialCompleted(type); }

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine ArrowAndFlyOver(TutorialType type);
    int Position(TutorialType type) const;
};

}  // namespace dunmere
