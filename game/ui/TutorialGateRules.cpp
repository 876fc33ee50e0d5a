/*
 * Checks the scene's tutorial setup by playing it through on paper. ReadFirstMap reduces map 0 to
 * its dig sites and the gated town buildings, and ReachableSteps repeatedly adds a step those
 * gates allow until nothing more opens. Check first validates the authored steps, then holds the
 * dig and town gates against both the authored and the reachable steps. Problems are appended to
 * the caller's list as text, and the scene itself is only read.
 */
#include "game/ui/TutorialGateRules.h"

#include <algorithm>
#include <set>

#include "game/digging/DigArea.h"
#include "game/foundation/MapDataScriptable.h"
#include "game/foundation/MapInfo.h"
#include "game/ui/TutorialManager.h"
#include "game/world/DigAreaUnlockableComtrol.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/TownUnlockableControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace dunmere {

namespace {

// Gathers the components of one type from all the scene's objects into one list, in the order of
// scene.objects(). The pointers are borrowed from the scene.
template <class T>
std::vector<T*> GateSceneComponents(platform::Scene& scene) {
    std::vector<T*> out;
    for (auto& go : scene.objects()) go->GetComponents<T>(out);
    return out;
}

// Builds the path from the object up to its root, putting parents in front: Gate under Shop under
// Town gives Town/Shop/Gate.
std::string GatePath(const platform::GameObject& go) {
    std::string path = go.name();
    for (const platform::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// An object outside a map, or in a map without data, gets -1, which can't be mistaken for the
// first map's index 0.
int MapIndexOf(const platform::GameObject& go) {
    const MapInfo* map = go.GetComponentInParent<MapInfo>();
    return map && map->MapData ? map->MapData->Index : -1;
}

// What the first map offers a player while the tutorial runs: its dig sites (each with the step its gate waits
// for, None for no gate) and the town buildings that carry a gate.
struct FirstMap {
    std::vector<TutorialType> sites;
    // A building missing from this set counts as open from the start; a second gate on the same
    // building changes nothing.
    std::set<TownType> gatedBuildings;
};

// Sites are taken from map 0 only, while town gates are taken from the whole scene.
FirstMap ReadFirstMap(platform::Scene& scene) {
    FirstMap map;
    for (DigArea* area : GateSceneComponents<DigArea>(scene)) {
        if (MapIndexOf(area->gameObject()) != 0) continue;
        const HolderAreaControl* holder = area->gameObject().GetComponentInParent<HolderAreaControl>();
        TutorialType step = TutorialType::None;
        if (holder) {
            // The gate is looked up through the site's holder, inactive children included, since
            // it needn't sit on the site's own branch. When a holder has several gates, the first
            // one found decides.
            std::vector<DigAreaUnlockableComtrol*> gates;
            holder->gameObject().GetComponentsInChildren<DigAreaUnlockableComtrol>(gates, true);
            if (!gates.empty()) step = gates.front()->TutorialType;
        }
        // A Sell gate opens as soon as it starts.
        map.sites.push_back(step == TutorialType::Sell ? TutorialType::None : step);
    }
    for (TownUnlockableControl* gate : GateSceneComponents<TownUnlockableControl>(scene))
        map.gatedBuildings.insert(gate->TownType);
    return map;
}

}  // namespace

// Simulates the play order from what is open. With three sites gated by None, DigArea and Hire and
// all four buildings gated, the first pass has one open site and adds DigArea. That opens the
// second site; Sell, Upgrade and Hire follow, Hire opens the third site, and Souveiner comes last.
// With only the sites None and Hire, Hire would need two open sites while its own gate holds the
// second, so Hire and Souveiner are left out.
std::vector<TutorialType> TutorialGateRules::ReachableSteps(platform::Scene& scene) {
    const FirstMap map = ReadFirstMap(scene);
    std::vector<TutorialType> done;
    const auto isDone = [&](TutorialType t) { return std::find(done.begin(), done.end(), t) != done.end(); };
    // The town's buildings open by the completion check (store at one finished site, hiring office at two,
    // souvenir shop at three) and the upgrade shop after the store's walkthrough.
    const auto buildingOpen = [&](TownType town, int finished) {
        // The building's own condition matters only if something gates it.
        if (!map.gatedBuildings.count(town)) return true;
        switch (town) {
            case TownType::Store:
                return finished >= 1;
            case TownType::Hire:
                return finished >= 2;
            case TownType::Souveiner:
                return finished >= 3;
            case TownType::Upgrade:
                return isDone(TutorialType::Sell);
        }
        // Reached only by a gated type without a rule above, which therefore stays closed.
        return false;
    };
    // A pass adds at most one step and steps are never removed, so with five steps the loop ends
    // after six passes at the latest.
    for (bool changed = true; changed;) {
        changed = false;
        // An open site is counted as one the player can finish, so this number also serves as the
        // finished count for the buildings.
        const int open = static_cast<int>(std::count_if(
            map.sites.begin(), map.sites.end(), [&](TutorialType t) { return t == TutorialType::None || isDone(t); }));
        struct Step {
            TutorialType type;
            bool reached;
        };
        // The table is rebuilt on each pass because a step added in the last one may have opened a
        // site or a building. Its order decides which of several reachable steps comes first.
        const Step steps[] = {
            {TutorialType::DigArea, open >= 1},
            {TutorialType::Sell, open >= 1 && buildingOpen(TownType::Store, open)},
            {TutorialType::Upgrade, isDone(TutorialType::Sell) && buildingOpen(TownType::Upgrade, open)},
            {TutorialType::Hire, open >= 2 && buildingOpen(TownType::Hire, open)},
            {TutorialType::Souveiner, open >= 3 && buildingOpen(TownType::Souveiner, open)},
        };
        for (const Step& step : steps)
            if (step.reached && !isDone(step.type)) {
                done.push_back(step.type);
                changed = true;
                break;  // one at a time, so the order is the order of play
            }
    }
    return done;
}

// Reports all the problems it finds instead of stopping at the first. Only a scene without a
// TutorialManager ends the check early, and that is an error only if there are gates.
void TutorialGateRules::Check(platform::Scene& scene, const std::string& at, std::vector<std::string>& errors) {
    auto tutorials = GateSceneComponents<TutorialManager>(scene);
    const auto digGates = GateSceneComponents<DigAreaUnlockableComtrol>(scene);
    const auto townGates = GateSceneComponents<TownUnlockableControl>(scene);
    if (tutorials.empty()) {
        if (!digGates.empty() || !townGates.empty())
            errors.push_back(at + "the scene has tutorial gates but no TutorialManager to open them");
        return;
    }
    const TutorialManager& tutorial = *tutorials.front();
    const std::string where = at + GatePath(tutorial.gameObject()) + ": TutorialManager: ";
    // The completion record numbers its entries 1 to 5 by position, so the steps must come in that order.
    std::set<TutorialType> authored;
    for (std::size_t i = 0; i < tutorial.TutorialData.size(); ++i) {
        const TutorialDataStruct& step = tutorial.TutorialData[i];
        authored.insert(step.Type);
        // The enum value must be the list position plus one: TutorialData[0] must be step 1 and
        // TutorialData[4] step 5.
        if (static_cast<int>(step.Type) != static_cast<int>(i) + 1)
            errors.push_back(where + "TutorialData[" + std::to_string(i) + "] is " +
                             TutorialManager::StepName(step.Type) +
                             "; the steps are Sell, Upgrade, Souveiner, Hire, "
                             "DigArea in that order");
        if (!step.TutoArrowPoint)
            errors.push_back(where + "TutorialData[" + std::to_string(i) + "] has no TutoArrowPoint");
    }
    if (tutorial.TutorialData.size() != 5)
        errors.push_back(where + "TutorialData holds " + std::to_string(tutorial.TutorialData.size()) +
                         " steps; the tutorial has five");
    if (!tutorial.TutorialArrowTemplate) errors.push_back(where + "TutorialArrowTemplate is not set");

    const std::vector<TutorialType> reached = ReachableSteps(scene);
    // One rule set for both kinds of gate; the caller supplies the kind's name for the message and
    // the step the gate waits for.
    const auto check = [&](const platform::Component& gate, const char* kind, TutorialType step,
                           const platform::Ref<platform::GameObject>& unlock,
                           const platform::Ref<platform::GameObject>& canNot) {
        const std::string place = at + GatePath(gate.gameObject()) + ": " + kind + ": ";
        if (!gate.gameObject().GetComponentInParent<HolderAreaControl>())
            errors.push_back(place + "it is not inside a HolderAreaControl");
        if (!unlock) errors.push_back(place + "UnlockAreaObj is not set");
        if (!canNot) errors.push_back(place + "CanNotAreaObj is not set");
        // Tested before reachability so that a gate with an unknown step gets this one message,
        // not a second one about never opening.
        if (step == TutorialType::None || !authored.count(step)) {
            errors.push_back(place + "it waits for " + TutorialManager::StepName(step) +
                             ", which is no step of the tutorial");
        } else if (std::find(reached.begin(), reached.end(), step) == reached.end()) {
            errors.push_back(place + "it can never open: the first map's gates never let the player reach the " +
                             TutorialManager::StepName(step) + " step");
        }
    };
    for (const DigAreaUnlockableComtrol* gate : digGates)
        check(*gate, "DigAreaUnlockableComtrol", gate->TutorialType, gate->UnlockAreaObj, gate->CanNotAreaObj);
    // Town gates name a building, so the building is first turned into its step; one without a
    // step arrives as None and is reported.
    for (const TownUnlockableControl* gate : townGates)
        check(*gate, "TownUnlockableControl", TutorialManager::ConvertToTutorialType(gate->TownType),
              gate->UnlockAreaObj, gate->CanNotAreaObj);
}

}  // namespace dunmere
