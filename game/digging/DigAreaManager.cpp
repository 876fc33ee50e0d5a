/*
 * Counts finished sites and reacts to the totals. Sites add themselves to DigAreaInfoList in their
 * own Start, so the start-up work waits a frame before it raises the first-area event, offers an
 * unpaid reward and checks the current map. Completion is read from each site's stored flag, never
 * from a counter kept here. The finished event of the game flow starts ShowTrophy, which uses
 * CurrentDigAreaControl to pick the miniature, and OnAreaExit removes the result.
 */
#include "game/digging/DigAreaManager.h"

#include <algorithm>
#include <string>

#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigCompletedObject.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/player/CameraController.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/TownType.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void DigAreaManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void DigAreaManager::Start() {
    if (GamePlayManager* flow = GamePlayManager::Instance())
        onFinishDigArea_ = flow->OnFinishDigArea.Add([this] { StartCoroutine(ShowTrophy()); });
    StartCoroutine(AfterSitesRegistered());
}

platform::Routine DigAreaManager::AfterSitesRegistered() {
    co_await platform::NextFrame{};
    // After a restart one or more finished sites raise the event, whereas IsAllAreaDigged needs
    // exactly one.
    if (std::any_of(DigAreaInfoList.begin(), DigAreaInfoList.end(),
                    [](const platform::Ref<DigAreaInfo>& site) { return site && site->IsDigAreaCompleted(); }))
        OnDigFirstArea();
    OfferPendingReward();
    CheckAreaCompletion();
}

void DigAreaManager::OfferPendingReward() {
    const std::optional<int> index = UIGameEnd::PendingReward();
    if (!index) return;
    for (const auto& site : DigAreaInfoList) {
        // The stored number is a holder Index, and it must match a registered site whose
        // completion is stored as well.
        if (!site || site->Index() != *index || !site->IsDigAreaCompleted()) continue;
        const HolderAreaControl* holder = site->GetComponentInParent<HolderAreaControl>();
        UIManager* ui = UIManager::Instance();
        // Leaves the loop for the warning below, so a match that cannot be shown is treated like
        // no match and the reward stays stored.
        if (!holder || !holder->UnlockBuildingScriptable || !ui) break;
        ui->ShowGameEnd(holder->UnlockBuildingScriptable.get(), true);
        return;
    }
    // Kept: the reward is still owed, and a later build that finds the site again pays it.
    platform::Debug::LogWarning("An earned dig reward names site " + std::to_string(*index) +
                                    ", which is not a finished site here; it stays stored",
                                this);
}

int DigAreaManager::CompletedCount(int mapIndex) const {
    return static_cast<int>(std::count_if(DigAreaInfoList.begin(), DigAreaInfoList.end(),
                                          [mapIndex](const platform::Ref<DigAreaInfo>& site) {
                                              return site && site->MapIndex == mapIndex && site->IsDigAreaCompleted();
                                          }));
}

bool DigAreaManager::IsAllAreaDigged() {
    int sites = 0, complete = 0;
    for (const auto& site : DigAreaInfoList) {
        if (!site) continue;
        ++sites;
        complete += site->IsDigAreaCompleted() ? 1 : 0;
    }
    // Tested before the first-area case, so a world with a single site returns true without
    // raising the event. An empty list also gives true, as 0 equals 0.
    if (complete == sites) return true;
    if (complete == 1) OnDigFirstArea();
    return false;
}

void DigAreaManager::CheckAreaCompletion() { StartCoroutine(CompletionCheck()); }

platform::Routine DigAreaManager::CompletionCheck() {
    const int m = DataManager::MapLevel();
    // A snapshot taken before the waits: the switch below uses this count even if another site is
    // finished meanwhile.
    const int c = CompletedCount(m);
    if (c == SitesPerMap) platform::Debug::Log("All dig areas of Map_" + std::to_string(m), this);
    // Equality, not "at least", so a check that finds the fifth site done does not open the next
    // map again. With four done on map 0, the routine waits a second, opens the map, waits half a
    // second more and ends in the default case.
    if (c == SitesToOpenNextMap) {
        co_await platform::WaitForSeconds{NextMapDelay};
        if (GamePlayManager* flow = GamePlayManager::Instance()) flow->ActivateNextMap(DataManager::MapLevel());
    }
    if (m != 0) co_return;
    co_await platform::WaitForSeconds{TutorialPromptDelay};
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial) co_return;
    // The number of finished sites selects the prompt. A tutorial already completed skips its
    // arrow and also the town unlock beside it.
    switch (c) {
        case 0:
            if (!tutorial->IsCurrentTutoCompleted(TutorialType::DigArea))
                tutorial->SpawnTutorialArrow(TutorialType::DigArea);
            break;
        case 1:
            if (!tutorial->IsCurrentTutoCompleted(TutorialType::Sell)) {
                tutorial->SpawnTutorialArrow(TutorialType::Sell);
                tutorial->SetTownUnlock(TownType::Store);
            }
            break;
        case 2:
            if (!tutorial->IsCurrentTutoCompleted(TutorialType::Hire)) {
                tutorial->SpawnTutorialArrow(TutorialType::Hire);
                tutorial->SetTownUnlock(TownType::Hire);
            }
            break;
        case 3:
            if (!tutorial->IsCurrentTutoCompleted(TutorialType::Souveiner)) {
                tutorial->SpawnTutorialArrow(TutorialType::Souveiner);
                tutorial->SetTownUnlock(TownType::Souveiner);
            }
            break;
        default:
            break;
    }
}

platform::Routine DigAreaManager::ShowTrophy() {
    // Following stops at once, before the delay, and is not switched back on in this class.
    if (CameraController* camera = CameraController::Instance()) camera->isFollowinPlayer = false;
    co_await platform::WaitForSeconds{TrophyDelay};
    if (!DigCompletedTemplate) co_return;
    // Read after the delay, so it may be empty by now; the trophy then appears without a
    // miniature.
    DigAreaControl* site = CurrentDigAreaControl.get();
    CameraController* camera = CameraController::Instance();
    platform::GameObject& trophy = platform::Instantiate(*DigCompletedTemplate);
    currentCompletedObject = trophy.GetComponent<DigCompletedObject>();
    if (currentCompletedObject && site && site->holderAreaControl &&
        site->holderAreaControl->UnlockBuildingScriptable &&
        site->holderAreaControl->UnlockBuildingScriptable->MiniatureObj)
        currentCompletedObject->SpawnDigObject(*site->holderAreaControl->UnlockBuildingScriptable->MiniatureObj);
    if (camera) {
        const platform::Transform& view = camera->transform();
        // Facing against the view direction turns the trophy's front to the camera.
        trophy.transform().SetForward(-view.forward());
        // The last offset is along world axes and does not turn with the camera. A camera at (0,
        // 10, 0) with forward (0, 0, 1) puts the trophy at (0, 11.5, 8).
        trophy.transform().SetPosition(view.position() + view.forward() * TrophyDistance +
                                       platform::Vector3{0, 1.5f, 0.5f});
    }
}

void DigAreaManager::OnAreaExit() {
    // There may be no trophy: a reward offered again after a restart opens the screen without
    // spawning one.
    if (currentCompletedObject) platform::Destroy(&currentCompletedObject->gameObject());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigAreaManager, FIELD(DigCompletedTemplate));
