/*
 * Checks the shipped configuration document as the program would load it, and separately the
 * defaults and address upgrade built into the Nopa node. The first test sets the resources root,
 * clears the configuration cache, loads the document and reads its two nodes; the second works on
 * a plain node without loading anything.
 */
#include <gtest/gtest.h>

#include "framework/core/Config.h"
#include "framework/core/ConfigTools.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/NopaConfigNode.h"
#include "framework/crosspromo/SandboxNopaServer.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace Tessaril::CrossPromo::test {
namespace {

TEST(CrossPromoConfigTest, ShippedDocumentNamesTheNopaSourceAndTheSandboxServer) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext context;
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    // Without this, a configuration cached by an earlier test in the same process could be
    // returned instead of the shipped document. The reset at the end protects later tests in the
    // same way.
    ConfigTools::ResetConfigCache();
    std::shared_ptr<Config> config = ConfigTools::LoadConfig(true);
    ASSERT_NE(config, nullptr);
    auto node = config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigKey);
    ASSERT_NE(node, nullptr);
    // Only membership among the known source types is required, so the document may switch to
    // another registered source without breaking this test.
    EXPECT_TRUE(CrossPromoTypes::Current().waterfallsSources.Contains(node->waterfallsSource))
        << node->waterfallsSource;
    EXPECT_EQ(node->embeddedSquareConfiguration.adsDownloadedInAdvance, 2);
    EXPECT_EQ(node->embeddedSquareConfiguration.behaviourOnClick, EmbeddedSquareBehaviourOnClick::ShowNextVideo);
    EXPECT_EQ(node->maximumConcurrentDownloads, 3);
    auto nopa = config->GetDeserializedPropertyTree<Nopa::NopaConfigNode>(Nopa::NopaConfigNode::ConfigKey);
    ASSERT_NE(nopa, nullptr);
    EXPECT_TRUE(Nopa::SandboxNopaServer::IsSandboxAddress(nopa->serviceUrl));
    EXPECT_TRUE(Nopa::SandboxNopaServer::IsSandboxAddress(nopa->bannerHtmlContainer));
    ConfigTools::ResetConfigCache();
}

TEST(CrossPromoConfigTest, NopaNodeDefaultsAndLegacyAddressUpgrade) {
    Nopa::NopaConfigNode node;
    EXPECT_EQ(node.serviceUrl, "https://nopa-dev.halvane.games/");
    EXPECT_TRUE(node.queryForBanners && node.queryForEmbeddedSquare && node.queryForInterstitials &&
                node.queryForRewarded);
    EXPECT_EQ(node.editorIdfa, "11122233-0000-0000-0000-000000000000");
    // With or without the closing slash, the old address ends up as the same https form with the
    // slash.
    for (const char* legacy : {"http://nopa-dev.halvane.games/", "http://nopa-dev.halvane.games"}) {
        node.serviceUrl = legacy;
        node.UpgradeVersion();
        EXPECT_EQ(node.serviceUrl, "https://nopa-dev.halvane.games/") << legacy;
    }
    // Plain http alone does not trigger the upgrade; another host keeps its address exactly as
    // configured.
    node.serviceUrl = "http://nopa.example.org/";
    node.UpgradeVersion();
    EXPECT_EQ(node.serviceUrl, "http://nopa.example.org/") << "only the development server's address is upgraded";
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
