#pragma once
// The shipped scene's hiring office as a player reaches it: round its east side to the entry pad and stand there
// until the radial bar has parked the player and opened the hiring screen.
#include <gtest/gtest.h>

#include "game/town/HireCanvas.h"
#include "game/town/HireInteract.h"
#include "game/town/UITown.h"
#include "game/ui/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "tests/support/PlayedScene.h"

namespace dunmere::helpertest {

// The stored values the hiring tests start from: the office built and the tutorial done (no camera fly-over
// takes the steering, no walkthrough of the hiring screen locks its buttons).
inline void PrepareOffice() {
    platform::Prefs::SetInt("unlockBuildingKey103", 1);
    platform::Prefs::SetInt(TutorialManager::TownTutorialCompletedKey + TutorialManager::StepName(TutorialType::Hire),
                            1);
    platform::Prefs::SetString("isTutoCompletionKey",
                               "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}");
    platform::Prefs::SetInt("townTutorialCompletedKeyHire", 1);  // its walkthrough done too
}

inline HireInteract* OfficeEntry() {
    platform::GameObject* office = platform::GameObject::Find("World/Town/HiringOffice");
    return office ? office->GetComponentInChildren<HireInteract>() : nullptr;
}

// The open screen, or null (with a failure) when walking there did not open it. Call it once the built office
// has popped in (half a second after the load).
inline HireCanvas* WalkIntoOffice(digtest::PlayedScene& scene, platform::EngineContext& ctx) {
    HireInteract* entry = OfficeEntry();
    auto* screen = dynamic_cast<HireCanvas*>(UITown::Instance()->ScreenAt(TownType::Hire));
    if (!entry || !screen) {
        ADD_FAILURE() << "no hiring office or screen";
        return nullptr;
    }
    const platform::Vector3 pad = entry->transform().position();
    const auto open = [screen] { return screen->gameObject().activeSelf(); };
    if (!scene.WalkTo({pad.x + 6, 0, pad.z + 11}, 0.5f, 10) || !scene.WalkTo({pad.x + 6, 0, pad.z}, 0.5f, 10) ||
        !scene.WalkTo(pad, 0.4f, 6, open)) {
        ADD_FAILURE() << "the player did not reach the office's entry";
        return nullptr;
    }
    for (int frame = 0; frame < 90 && !open(); ++frame) ctx.RunFrame();
    if (!open()) {
        ADD_FAILURE() << "the hiring screen did not open";
        return nullptr;
    }
    ctx.RunFrame();
    return screen;
}

}  // namespace dunmere::helpertest
