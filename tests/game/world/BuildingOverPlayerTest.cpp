// A town building bought while the character stands in the middle of its plot rises around the character: the
// character is set down outside the walls, which hold from then on, and walks to the building's entry and uses it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/town/TownInteractBase.h"
#include "game/town/UITown.h"
#include "game/town/UITownBase.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;
using platform::GameObject;
using platform::Vector3;

namespace {

class BuildingOverPlayerTest : public ::testing::Test {
protected:
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
};

TEST_F(BuildingOverPlayerTest, CharacterBuyingFromThePlotCentreWalksOutToTheEntry) {
    // The store is on sale (its tutorial step reached) and the character is quick; a fresh install's coins pay for it.
    platform::Prefs::SetInt(std::string(UnlockBuildingScriptable::UnlockableAreaKeyPrefix) + "100", 1);
    platform::Prefs::SetInt("levelKeyWalking Speed", 15);
    scene.Load();
    ASSERT_TRUE(platform::EventSystem::PressButton("PlayButton"));
    ctx.RunFrame();
    ctx.RunSeconds(PlayedScene::kCameraTourSeconds);

    auto* holder = GameObject::Find("World/Town/Store")->GetComponent<HolderAreaControl>();
    auto* plot = holder->GetComponentInChildren<UnlockAreaCoinControl>();
    ASSERT_TRUE(plot);
    const Vector3 centre = plot->transform().position();
    ASSERT_TRUE(scene.WalkTo({centre.x, 0, -18}, 1.0f, 15));
    ASSERT_TRUE(scene.WalkTo(centre, 0.4f, 15));
    const auto built = [&] { return holder->BuildingAreaObj && holder->BuildingAreaObj->activeSelf(); };
    for (int frame = 0; frame < 600 && !built(); ++frame) ctx.RunFrame();
    ASSERT_TRUE(holder->IsUnlock() && built());
    ctx.RunSeconds(0.5f);

    // Outside the walls, and they hold: heading back for the plot's centre stops at them.
    const auto inside = [&] {
        const Vector3 at = scene.position();
        return std::abs(at.x - centre.x) < 3 && std::abs(at.z - centre.z) < 3;
    };
    EXPECT_FALSE(inside()) << "walled in at " << scene.position().x << ", " << scene.position().z;
    scene.WalkTo(centre, 0.4f, 1.5f);
    EXPECT_FALSE(inside()) << "walked through the walls to " << scene.position().x << ", " << scene.position().z;

    auto* entry = holder->GetComponentInChildren<TownInteractBase>();
    UITownBase* screen = UITown::Instance()->ScreenAt(TownType::Store);
    ASSERT_TRUE(entry && screen);
    const auto open = [&] { return screen->gameObject().activeSelf(); };
    const Vector3 pad = entry->transform().position();
    EXPECT_TRUE(scene.WalkTo(pad, 0.4f, 10, open)) << "stuck at " << scene.position().x << ", " << scene.position().z;
    for (int frame = 0; frame < 120 && !open(); ++frame) ctx.RunFrame();
    EXPECT_TRUE(open());
}

}  // namespace
