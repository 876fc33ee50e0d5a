#pragma once
// The registry of dig sites: the site the player stands at or digs in, every site of the world (they register
// when they start), the trophy shown when a site is finished, and the completion check that counts the finished
// sites of the current map, opens the next map after the fourth and gives the first map's tutorial prompts.
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"

namespace dunmere {

class DigAreaControl;
class DigAreaInfo;
class DigCompletedObject;

class DigAreaManager : public platform::Behaviour, public SceneSingleton<DigAreaManager> {
public:
    static constexpr int SitesToOpenNextMap = 4;
    static constexpr int SitesPerMap = 5;
    static constexpr float NextMapDelay = 1;  // seconds after the fourth site is counted
    static constexpr float TutorialPromptDelay = 0.5f;
    static constexpr float TrophyDelay = 1;        // seconds after a site is finished
    static constexpr float TrophyDistance = 7.5f;  // in front of the camera

    platform::Ref<DigAreaControl> CurrentDigAreaControl;  // none outside a site's entry
    std::vector<platform::Ref<DigAreaInfo>> DigAreaInfoList;
    platform::Event<> OnDigFirstArea;  // a first site is complete
    platform::Ref<platform::Prefab> DigCompletedTemplate;
    platform::Ref<DigCompletedObject> currentCompletedObject;

    void CheckAreaCompletion();
    // True when every registered site is complete; otherwise raises OnDigFirstArea when exactly one is.
    bool IsAllAreaDigged();
    // Removes the trophy (the end-of-dig screen closed).
    void OnAreaExit();

    // The registered sites of map `mapIndex` that are complete.
    int CompletedCount(int mapIndex) const;
    // Shows the end-of-dig screen again for a reward earned in an earlier run and not yet paid.
    void OfferPendingReward();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine AfterSitesRegistered();
    platform::Routine CompletionCheck();
    platform::Routine ShowTrophy();

    platform::Subscription onFinishDigArea_;
};

}  // namespace dunmere
