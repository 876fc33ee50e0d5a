#pragma once
// The first map's tutorial: which steps are done (stored under "isTutoCompletionKey"), the arrow above the next
// step's place with a short camera fly-over to it, and the events that open the gated plots and town buildings.
#include <map>
#include <string>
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
    static constexpr const char* TownTutorialCompletedKey = "townTutorialCompletedKey";  // + the step's name
    // + the step's name: 1 once the camera has flown to that step's arrow, which it does once per install.
    static constexpr const char* FlyOverShownKey = "tutorialFlyOverShownKey";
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
    platform::Ref<platform::GameObject> tutoArrowObj;  // the one arrow standing, if any

    platform::Event<TutorialType> OnDigAreaCheck;   // a step was stored as complete
    platform::Event<TownType> OnTutorialCompleted;  // open the purchase gate of that town building

    // The step's flag; a step missing from the record reads as not done (and is logged).
    bool IsCurrentTutoCompleted(TutorialType type) const;
    // Sets the flag, raises OnDigAreaCheck and stores the record.
    void SaveCompletionData(TutorialType type);
    // A town screen's walkthrough is done: its flag and the step are stored, and the step's arrow goes.
    void CompleteTownTutorial(TownType townType);
    // Whether that town screen's walkthrough is stored as done.
    static bool IsTownTutorialCompleted(TownType townType);
    static TutorialType ConvertToTutorialType(TownType townType);
    // Raises the step's arrow above its point (0.55 s later) and, once per install and only after play has
    // started, flies the camera to it. There is one arrow at a time: another step's arrow replaces it, and asking
    // again for the step already shown changes nothing.
    void SpawnTutorialArrow(TutorialType type);
    // Removes the arrow, or the one about to rise.
    void DestroyArrow();
    void SetTownUnlock(TownType type) { OnTutorialCompleted(type); }
    // The step whose arrow stands or is about to rise (None without one).
    TutorialType ArrowType() const;
    static std::string StepName(TutorialType type);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine ArrowAndFlyOver(TutorialType type);
    int Position(TutorialType type) const;

    TutorialType arrowType_ = TutorialType::None;
    platform::Ref<platform::RoutineState> pendingArrow_;  // the arrow's routine before the arrow stands
};

}  // namespace dunmere
