// The town billboard of the shipped scene with the framework host started as the program starts it: the
// cross-promotion service brings up the sandbox Nopa server, the assets service fetches the billboard's look
// bundle from it and loads it, and the square plays the sandbox's creative on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/assets/ContentBundle.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "game/ads/BillboardLook.h"
#include "game/ads/CrossPromoBillboard.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/render/TextureQuad.h"
#include "support/PlayedScene.h"
#include "support/TempDir.h"

namespace dunmere {
namespace {

TEST(CrossPromoBillboardTest, TheShippedBillboardTakesItsLookFromTheSandboxBundleAndPlaysASquare) {
    platform::test::TempDir dir;
    platform::EngineContext ctx;
    platform::Application::SetDataDirectory(dir.path());
    platform::Application::SetContentDirectory(DUNMERE_CONTENT_DIR);
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    Tessaril::ConfigTools::ResetConfigCache();
    digtest::PlayedScene scene(ctx);
    Tessaril::Core::InitializeOnLoad();
    scene.Load();

    std::vector<CrossPromoBillboard*> billboards;
    for (auto* quad : platform::TextureQuad::All())
        if (auto* b = quad->GetComponentInParent<CrossPromoBillboard>()) billboards.push_back(b);
    ASSERT_FALSE(billboards.empty());
    const auto ready = [&] {
        for (auto* b : billboards)
            if (!b->look() || !b->square()) return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
        ctx.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready());

    // The bundle's look is on the screen (seen whenever no square plays), and the bundle stays cached.
    auto* look = billboards[0]->look()->Find<BillboardLook>("BillboardLook");
    ASSERT_NE(look, nullptr);
    EXPECT_NEAR(look->idleColor.g, 0x5f / 255.0f, 1e-3f);
    for (auto* b : billboards) {
        EXPECT_EQ(b->look(), billboards[0]->look());
        EXPECT_EQ(b->screen->color(), look->idleColor);
        EXPECT_FALSE(b->square()->isDestroyed);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "AssetBundles" / "town_billboard.meta"));
    Tessaril::Core::Deinitialize();
}

}  // namespace
}  // namespace dunmere
