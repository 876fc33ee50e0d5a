/*
 * Sets up a playable scene on the current engine context, so a test only has to add holders and
 * move the player. The constructor registers the spawn templates first, then creates the player
 * manager and a player parked at z -50. MakeCoinHolder then adds plots wired to the caller's
 * record, and StepOn and StepOff carry the player into and out of a plot's trigger. Label reads
 * back what the price sign shows. The spawn registry keeps pointers to the prefab members, so the
 * world must outlive its use and stay where it was built.
 */
#pragma once
// A small hand-built world for the unlock tests: the spawn registry with a coin and a price sign, a player with
// its coin thrower and a trigger body, and coin-paid holders whose plot the player can step onto.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/SDKWrapper.h"
#include "game/economy/CoinThrower.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/SpawnManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace dunmere::unlocktest {

// Records every advertisement request; rewarded videos and interstitials end when the test says.
class UnlockScriptedAds : public AdRequestBackend {
public:
    struct Request {
        std::string placement;
        Action finished, skipped, failed;
    };
    void ShowRewarded(const std::string& placementName, Action finished, Action skipped, Action failed) override {
        rewarded.push_back({placementName, std::move(finished), std::move(skipped), std::move(failed)});
    }
    void ShowInterstitial(const std::string& placementName, Action close, Action failed) override {
        // An interstitial has no skipped outcome, so that slot stays empty, and its close action
        // is stored as `finished`. A test ends either kind of ad through the same two fields,
        // `finished` and `failed`.
        interstitials.push_back({placementName, std::move(close), {}, std::move(failed)});
    }
    bool IsAdVideoActive() const override { return false; }
    std::vector<Request> rewarded, interstitials;
};

class UnlockWorld {
public:
    UnlockWorld() {
        platform::Debug::SetPrintToStderr(false);
        coinPrefab.description = {{"name", "Coin"}};
        signPrefab.description = nlohmann::json::parse(
            R"({"name": "Sign", "children": [{"name": "Price", "components": [{"type": "Text"},
                {"type": "UIUnlockAmountText"}]}]})");
        auto& spawnObj = platform::GameObject::Create("SpawnManager");
        // The object stays inactive until both templates are assigned, so activation finds them in
        // place.
        spawnObj.SetActive(false);
        auto& spawns = spawnObj.AddComponent<SpawnManager>();
        spawns.CoinTemplate = &coinPrefab;
        spawns.UnlockCoinCanvasTemplate = &signPrefab;
        spawnObj.SetActive(true);
        platform::GameObject::Create("PlayerManager").AddComponent<PlayerManager>();

        player = &platform::GameObject::Create("Player");
        player->SetTag("Player");
        player->transform().SetPosition({0, 0, -50});
        player->AddComponent<platform::BoxCollider>().size = {1, 2, 1};
        player->AddComponent<platform::Rigidbody>();
        thrower = &player->AddComponent<CoinThrower>();
        thrower->coinAmount = 3;
    }

    struct Holder {
        HolderAreaControl* holder;
        platform::GameObject* plot;
        platform::GameObject* built;
        UnlockAreaCoinControl* trigger;
    };

    // A locked-or-built holder at `pos` with a coin trigger under its plot.
    Holder MakeCoinHolder(UnlockBuildingScriptable& record, platform::Vector3 pos) {
        auto& go = platform::GameObject::Create("Holder" + std::to_string(record.Index));
        // Inactive for the same reason as the spawn registry: the record, plot and built area must
        // be set before the holder is activated.
        go.SetActive(false);
        go.transform().SetPosition(pos);
        auto& plot = platform::GameObject::Create("Plot", &go.transform());
        auto& built = platform::GameObject::Create("Built", &go.transform());
        auto& triggerObj = platform::GameObject::Create("UnlockTrigger", &plot.transform());
        // The trigger's origin sits one unit above the plot. StepOn puts the player's origin on
        // exactly this point, so changing the offset moves both together.
        triggerObj.transform().SetLocalPosition({0, 1, 0});
        auto& box = triggerObj.AddComponent<platform::BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 2, 4};
        auto& trigger = triggerObj.AddComponent<UnlockAreaCoinControl>();
        auto& holder = go.AddComponent<HolderAreaControl>();
        holder.UnlockBuildingScriptable = &record;
        holder.UnlocAreaObj = &plot;
        holder.BuildingAreaObj = &built;
        go.SetActive(true);
        return {&holder, &plot, &built, &trigger};
    }

    // Only the position changes here and no frame is run, so the test must advance the engine
    // itself before it expects coins to move.
    void StepOn(const Holder& h) { player->transform().SetPosition(h.trigger->transform().position()); }
    void StepOff() { player->transform().SetPosition({0, 0, -50}); }
    std::string Label(const Holder& h) const {
        return h.trigger->UnlockAmountText ? h.trigger->UnlockAmountText->unlockItemText->text() : "<none>";
    }

    platform::Prefab coinPrefab, signPrefab;
    platform::GameObject* player = nullptr;
    CoinThrower* thrower = nullptr;
};

}  // namespace dunmere::unlocktest
