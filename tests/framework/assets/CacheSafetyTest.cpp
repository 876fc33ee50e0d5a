#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/assets/AssetsCachePaths.h"
#include "framework/assets/AssetsTestHarness.h"
#include "framework/assets/TextureRequest.h"
#include "platform/web/LoopbackServer.h"

namespace Tessaril::Assets::test {
namespace {

// An engine context that ends while a download is still on the wire frees its requests, a temporary texture's and
// a configured bundle's (whose callbacks hold the request that holds them): the sanitizer preset's leak check also
// fails this test when a request and its downloader keep each other alive.
TEST(AssetsCacheSafetyTest, AContextEndingMidDownloadFreesItsRequests) {
    platform::test::TempDir dir;
    platform::LoopbackServer slow;
    std::atomic<bool> asked{false};
    slow.server().Get(R"(/(slow|files/slow\.tar))", [&](const httplib::Request&, httplib::Response& res) {
        asked = true;
        for (int i = 0; i < 200 && !slow.stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "image/png");
    });
    ASSERT_TRUE(slow.Start());
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "a configured bundle" : "a temporary texture");
        asked = false;
        std::weak_ptr<IAssetRequest> leftover;
        {
            AssetsLaunch launch{
                dir.path(),
                {{"timeout", 5000},
                 {"serverConfig", {{"url", slow.Url("/files")}}},
                 {"resources", {{{"identifier", "town"}, {"defaultVariant", {{"serverRelativePath", "slow.tar"}}}}}}}};
            AssetsService service;
            service.Initialize();
            bool ended = false;
            auto onEnd = [&](IAssetRequest&) { ended = true; };
            if (configured)
                leftover = service.LoadBundle("town", std::nullopt, onEnd);
            else
                leftover = service.LoadTemporaryTexture(slow.Url("/slow"), 1, onEnd);
            ASSERT_TRUE(launch.RunUntil([&] { return asked.load(); }));
            EXPECT_FALSE(ended);
            EXPECT_FALSE(leftover.expired()) << "the running download holds its request";
            // The context (and the service with it) ends here, the transfer still running.
        }
        EXPECT_TRUE(leftover.expired()) << "the ended context freed the request";
    }
}

// Cache folders that are links are not followed: nothing is downloaded through them and the start-up clean-up
// deletes nothing they lead to; files an interrupted run left without metadata are removed.
TEST(AssetsCacheSafetyTest, LinkedCacheFoldersAreNotFollowedAndOrphansAreRemoved) {
    platform::test::TempDir dir, outside;
    ResourceServer server;
    WriteFile(outside.path() / "precious.txt", "keep me");
    WriteFile(outside.path() / "precious.meta", "{\"fileVersion\":1,\"mimeType\":\"\",\"fileExtension\":\"\"}");
    fs::create_symlink(outside.path(), dir.path() / AssetsCachePaths::TemporaryFolder);
    WriteFile(dir.path() / "AssetBundles" / "half_downloaded", "no metadata was written for this");
    {
        AssetsLaunch launch{dir.path(), {{"timeout", 2000}, {"temporaryResourcesRetention", 0}}};
        AssetsService service;
        service.Initialize();
        EXPECT_TRUE(launch.log.Contains("Removed incomplete assets file from the cache: AssetBundles/half_downloaded"));
        EXPECT_FALSE(fs::exists(dir.path() / "AssetBundles" / "half_downloaded"));
        Reported reported;
        service.DownloadTemporaryResource(server.server.Url("/files/a.png?type=image/png"), 1, reported.Progress(),
                                          reported.Succeeded(), reported.Failed());
        ASSERT_TRUE(launch.RunUntil([&] { return reported.Ended(); }));
        ASSERT_EQ(reported.failed.size(), 1u);
        EXPECT_EQ(server.Hits("a.png"), 0) << "nothing is fetched into a linked folder";
        service.Deinitialize();
    }
    EXPECT_EQ(FilesUnder(outside.path()), (std::vector<std::string>{"precious.meta", "precious.txt"}));
}

}  // namespace
}  // namespace Tessaril::Assets::test
