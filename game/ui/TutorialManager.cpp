/*
 * Keeps the tutorial's progress and raises the arrow that leads to a step. Progress lives in two
 * places: a JSON record with a flag per step, and a separate stored key for each town walkthrough.
 * Awake indexes the arrow points and Start loads or creates the record, so both must have run
 * before a walkthrough is completed. Completion writes flags and gates first and only then changes
 * the arrow. The arrow runs as a coroutine: a delay, the arrow itself, then a camera fly-over
 * shown once per step.
 */
#include "game/ui/TutorialManager.h"

#include <string>

#include "game/foundation/GamePlayManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "game/ui/TutorialArrow.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

void TutorialManager::Awake() {
    // An instance that fails to register leaves its point table empty.
    if (!RegisterInstance(DuplicateRemoval::Object)) return;
    // If a type is authored twice, the first point stays.
    for (const TutorialDataStruct& step : TutorialData) TutorialPointDic.try_emplace(step.Type, step.TutoArrowPoint);
}

void TutorialManager::Start() {
    std::optional<TutorialCompletionData> stored;
    if (platform::Prefs::HasKey(CompletionKey))
        stored = JSONDataHelper::LoadData<TutorialCompletionData>(CompletionKey);
    // The two lists are read by a shared index, so a record with unequal lengths is treated like
    // an unreadable one.
    if (stored && stored->TypeList.size() == stored->IsCompletedList.size()) {
        tutorialCompletionData = std::move(*stored);
    } else {
        // A record that cannot be read was logged by the reader; starting the tutorial over is the sound reading.
        tutorialCompletionData = {};
        for (std::size_t i = 0; i < TutorialData.size(); ++i) {
            // Types come from the position, not from the authored entry: five entries give steps 1
            // to 5, all not done.
            tutorialCompletionData.TypeList.push_back(static_cast<TutorialType>(i + 1));
            tutorialCompletionData.IsCompletedList.push_back(false);
        }
        JSONDataHelper::SaveData(tutorialCompletionData, CompletionKey);
    }
    // A restart between the store's walkthrough and the upgrade's shows the upgrade arrow again.
    if (IsCurrentTutoCompleted(TutorialType::Sell) && !IsCurrentTutoCompleted(TutorialType::Upgrade))
        SpawnTutorialArrow(TutorialType::Upgrade);
}

// Index shared by both lists of the record, or -1 if the step isn't in it; the second bound keeps
// the result valid for the flags too.
int TutorialManager::Position(TutorialType type) const {
    const auto& types = tutorialCompletionData.TypeList;
    for (std::size_t i = 0; i < types.size() && i < tutorialCompletionData.IsCompletedList.size(); ++i)
        if (types[i] == type) return static_cast<int>(i);
    return -1;
}

// A step missing from the record is logged and counts as not done.
bool TutorialManager::IsCurrentTutoCompleted(TutorialType type) const {
    const int i = Position(type);
    if (i < 0) {
        platform::Debug::LogError("The tutorial record has no step " + std::to_string(static_cast<int>(type)), this);
        return false;
    }
    return tutorialCompletionData.IsCompletedList[static_cast<std::size_t>(i)];
}

// A step missing from the record sets no flag, yet the dig area check and the save still run.
void TutorialManager::SaveCompletionData(TutorialType type) {
    // The flag, the gates it opens and the record are one commit.
    platform::Prefs::Batch batch;
    if (const int i = Position(type); i >= 0)
        tutorialCompletionData.IsCompletedList[static_cast<std::size_t>(i)] = true;
    OnDigAreaCheck(type);
    JSONDataHelper::SaveData(tutorialCompletionData, CompletionKey);
}

// The name also forms part of the stored keys, so changing it would lose the progress saved under
// the old one. A value without a name gives its number.
std::string TutorialManager::StepName(TutorialType type) {
    for (const auto& [name, value] : platform::EnumNames<TutorialType>::list)
        if (value == type) return name;
    return std::to_string(static_cast<int>(type));
}

TutorialType TutorialManager::ConvertToTutorialType(TownType townType) {
    switch (townType) {
        case TownType::Upgrade:
            return TutorialType::Upgrade;
        case TownType::Souveiner:
            return TutorialType::Souveiner;
        case TownType::Store:
            return TutorialType::Sell;
        case TownType::Hire:
            return TutorialType::Hire;
    }
    return TutorialType::None;
}

// Reads the walkthrough's own key, not the JSON record, so it doesn't depend on Start having
// loaded that record.
bool TutorialManager::IsTownTutorialCompleted(TownType townType) {
    const TutorialType step = ConvertToTutorialType(townType);
    if (step == TutorialType::None) return true;  // no walkthrough exists for it
    return platform::Prefs::GetInt(TownTutorialCompletedKey + StepName(step), 0) == 1;
}

void TutorialManager::CompleteTownTutorial(TownType townType) {
    const TutorialType step = ConvertToTutorialType(townType);
    if (step == TutorialType::None) return;
    {
        // The inner block ends this batch before the arrows are touched, so the stored state is
        // settled first.
        platform::Prefs::Batch batch;
        platform::Prefs::SetInt(TownTutorialCompletedKey + StepName(step), 1);
        SaveCompletionData(step);
        // The store's walkthrough leads straight on to the upgrade shop, whose gate opens in the same commit.
        if (townType == TownType::Store) SetTownUnlock(TownType::Upgrade);
    }
    // Only this step's own arrow goes; one that points to another step stays.
    if (ArrowType() == step) DestroyArrow();
    if (townType == TownType::Store && !IsCurrentTutoCompleted(TutorialType::Upgrade))
        SpawnTutorialArrow(TutorialType::Upgrade);
}

// arrowType_ keeps its old value after an arrow is removed, so it counts only while an arrow
// stands or is about to be raised.
TutorialType TutorialManager::ArrowType() const {
    return tutoArrowObj || pendingArrow_ ? arrowType_ : TutorialType::None;
}

void TutorialManager::SpawnTutorialArrow(TutorialType type) {
    // Asking again for the current arrow neither restarts its delay nor raises a second one.
    if (ArrowType() == type) return;
    DestroyArrow();
    arrowType_ = type;
    pendingArrow_ = StartCoroutine(ArrowAndFlyOver(type));
}

// Covers both stages: an arrow still in its delay is cancelled through the coroutine, a standing
// one is destroyed.
void TutorialManager::DestroyArrow() {
    if (pendingArrow_) StopCoroutine(pendingArrow_);
    pendingArrow_ = {};
    if (tutoArrowObj) platform::Destroy(tutoArrowObj.get());
    tutoArrowObj = {};
}

platform::Routine TutorialManager::ArrowAndFlyOver(TutorialType type) {
    co_await platform::WaitForSeconds{ArrowDelay};
    // From here on the routine is no longer "about to raise an arrow": removing the arrow must not cut the
    // fly-over short, which would leave the camera away and the player standing.
    pendingArrow_ = {};
    auto point = TutorialPointDic.find(type);
    if (point == TutorialPointDic.end() || !point->second || !TutorialArrowTemplate) {
        platform::Debug::LogError("No tutorial point or arrow for step " + std::to_string(static_cast<int>(type)),
                                  this);
        co_return;
    }
    const platform::Vector3 at = point->second->position() + platform::Vector3::up() * ArrowHeight;
    platform::GameObject& arrow = platform::Instantiate(*TutorialArrowTemplate, at, platform::Quaternion::identity());
    if (auto* animation = arrow.GetComponent<TutorialArrow>()) animation->PlayAnimation();
    // Stored before the waits below, so DestroyArrow can remove the arrow while the routine goes
    // on.
    tutoArrowObj = &arrow;

    // The player sees the fly-over once per step, and only once play has started (not behind the start screen).
    const std::string shownKey = FlyOverShownKey + StepName(type);
    // The arrow itself is raised again after a restart; only the camera trip is skipped.
    if (platform::Prefs::GetInt(shownKey, 0) == 1) co_return;
    co_await platform::WaitUntil{[] {
        const GamePlayManager* flow = GamePlayManager::Instance();
        return !flow || flow->IsGameStarted();
    }};
    if (!tutoArrowObj || arrowType_ != type) co_return;  // done or replaced while waiting
    // Marked after the wait, so a step cancelled before play starts hasn't used up its fly-over,
    // and before the flight, so quitting halfway doesn't replay it.
    platform::Prefs::SetInt(shownKey, 1);

    CameraController* camera = CameraController::Instance();
    PlayerManager* player = PlayerManager::Instance();
    platform::GameObject& view = platform::GameObject::Create(CameraPointName);
    // The view point takes the camera's current rotation, so the flight changes its position but
    // not its angle.
    view.transform().SetPositionAndRotation(at + CameraOffset,
                                            camera ? camera->transform().rotation() : platform::Quaternion::identity());
    platform::Ref<platform::GameObject> viewRef(&view);
    // No exit lies between this lock and the release after the wait; an early return added there
    // would leave the player unable to move.
    if (player) player->DisableMovement(true);
    if (camera) camera->SetTweenCamera(view.transform(), FlyOverTime);
    co_await platform::WaitForSeconds{LookTime};
    // Both instances are looked up again because the pointers taken before the wait may no longer
    // be valid; viewRef guards the temporary view point in the same way.
    if (CameraController* back = CameraController::Instance()) back->SetCameraToPlayer(ReturnTime);
    if (PlayerManager* again = PlayerManager::Instance()) again->DisableMovement(false);
    if (viewRef) platform::Destroy(viewRef.get());
}

}  // namespace dunmere

DUNMERE_RECORD(dunmere::TutorialDataStruct, FIELD(Type), FIELD(TutoArrowPoint));
DUNMERE_COMPONENT(dunmere::TutorialManager, FIELD(TutorialData), FIELD(TutorialArrowTemplate));
