/*
 * Loads textures through AssetsService, both by plain address and by configured resource name, and
 * compares the decoded pixels with a small picture generated in memory. SetUp only prepares the
 * picture and the server's answers; a test must call Start with its own configuration before it
 * uses launch or service. Wait runs the launch until a request is done, and tests leave it out
 * where the result has to be there when the call returns. The pictureHits counter tells a download
 * from a load out of the cache or the package.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "framework/assets/AssetsTestHarness.h"

namespace Tessaril::Assets::test {
namespace {

// A 2×3 PNG whose pixel (x, y) is (x * 100, y * 50, 7, 255).
std::string MakePng() {
    std::vector<uint8_t> rgba;
    // Rows are the outer loop, so the buffer runs row by row as the PNG writer expects: 2 * 3
    // pixels of 4 bytes, 24 bytes in all.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) rgba.insert(rgba.end(), {uint8_t(x * 100), uint8_t(y * 50), 7, 255});
    std::string out;
    // stb passes the encoded bytes to the callback, with &out as its context. Appending keeps the
    // result right even if they come in several pieces. The last argument is the row stride, 2
    // pixels * 4 bytes = 8.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, 2, 3, 4, rgba.data(), 2 * 4);
    return out;
}

class TextureLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        png = MakePng();
        web.server.server().Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            ++pictureHits;
            res.set_content(png, "image/png");
        });
        // The header claims a PNG but the body is HTML, so the failure has to come from decoding
        // and not from the content type.
        web.server.server().Get("/fake.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "image/png");
        });
    }

    // The old service is shut down and destroyed while its launch still exists. launch is reset
    // before make_unique because a plain assignment would build the new one while the old one is
    // alive. On the first call both pointers are null and the resets do nothing.
    void Start(nlohmann::json node) {
        if (service && service->IsInitialized()) service->Deinitialize();
        service.reset();
        launch.reset();
        launch = std::make_unique<AssetsLaunch>(dir.path(), std::move(node));
        service = std::make_unique<AssetsService>();
        service->Initialize();
    }

    std::shared_ptr<TextureRequest> Wait(std::shared_ptr<TextureRequest> request) {
        EXPECT_TRUE(launch->RunUntil([&] { return request->IsDone(); }));
        return request;
    }

    static void ExpectPicture(const TextureRequest& r) {
        ASSERT_TRUE(r.IsSuccessful()) << r.Error();
        auto t = r.LoadedTexture();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 2);
        EXPECT_EQ(t->height, 3);
        // Pixel (1, 2).
        const uint8_t* p = &t->pixels[(2 * 2 + 1) * 4];
        // The pixel starts at byte (2 * 2 + 1) * 4 = 20, the last four of 24. Its values are 1 *
        // 100, 2 * 50, 7 and 255; with rows upside down the second would be 0.
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{100, 100, 7, 255}));
    }

    platform::test::TempDir dir;
    ResourceServer web;
    std::string png;
    std::atomic<int> pictureHits{0};
    std::unique_ptr<AssetsLaunch> launch;
    std::unique_ptr<AssetsService> service;
};

TEST_F(TextureLoadTest, TemporaryTextureIsDownloadedDecodedAndThenLoadedFromTheCache) {
    Start({{"timeout", 2000}});
    int ended = 0;
    auto first = Wait(service->LoadTemporaryTexture(web.server.Url("/pic.png"), 1, [&](IAssetRequest&) { ++ended; }));
    ExpectPicture(*first);
    EXPECT_EQ(ended, 1);
    // A finished request returns to Idle, so the state alone does not tell success; IsSuccessful
    // does.
    EXPECT_EQ(first->State(), AssetRequestState::Idle);
    EXPECT_FLOAT_EQ(first->Progress(), 1.0f);

    auto second = service->LoadTemporaryTexture(web.server.Url("/pic.png"), 1);
    EXPECT_TRUE(second->IsDone()) << "from the cache, at once";
    ExpectPicture(*second);
    EXPECT_EQ(pictureHits.load(), 1);
    EXPECT_TRUE(launch->log.Contains("Will load resource '" + web.server.Url("/pic.png") + "' from local cache"));
}

TEST_F(TextureLoadTest, FilesThatAreNotPicturesFailWithResourceLoadFailed) {
    Start({{"timeout", 2000}});
    auto r = Wait(service->LoadTemporaryTexture(web.server.Url("/fake.png"), 1));
    EXPECT_FALSE(r->IsSuccessful());
    // The transfer itself worked, so the code stays 200 although the request failed. In the case
    // below the transfer fails and the code says so.
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->Error(), "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
    EXPECT_FALSE(r->LoadedTexture());

    auto missing = Wait(service->LoadTemporaryTexture(web.server.Url("/missing.png"), 1));
    EXPECT_FALSE(missing->IsSuccessful());
    EXPECT_EQ(missing->StatusCode(), 400);
}

TEST_F(TextureLoadTest, PackageCopyWithAHigherVersionLoadsWithAWarning) {
    // The package copy has version 2 while 1 is required. It must be used with a warning, without
    // asking the configured server.
    WriteFile(dir.path() / "content" / "pics" / "pic.png", png);
    Start({{"serverConfig", {{"url", web.server.Url("")}}},
           {"resources",
            {{{"identifier", "pic"},
              {"defaultVariant",
               {{"serverRelativePath", "pic.png"},
                {"streamingAssetsPath", "pics/pic.png"},
                {"versionInStreamingAssets", 2},
                {"requiredVersion", 1}}}}}}});
    // Needed before LoadTexture, which finds streamingAssetsPath "pics/pic.png" below this
    // directory.
    platform::Application::SetContentDirectory(dir.path() / "content");
    auto r = service->LoadTexture("pic");
    ASSERT_TRUE(r->IsDone());
    ExpectPicture(*r);
    EXPECT_EQ(pictureHits.load(), 0);
    EXPECT_TRUE(launch->log.Contains(platform::LogType::Warning,
                                     "Resource \"pic\" version in streaming assets is higher than required."));
    EXPECT_TRUE(launch->log.Contains("Loading resource \"pic\" from streaming assets..."));
}

TEST_F(TextureLoadTest, ConfiguredTextureDownloadsOnceAndASecondLoadMeanwhileFails) {
    Start({{"timeout", 2000},
           {"serverConfig", {{"url", web.server.Url("")}}},
           {"resources",
            {{{"identifier", "pic"}, {"variants", {{{"identifier", "hd"}, {"serverRelativePath", "pic.png"}}}}}}}});
    auto first = service->LoadTexture("pic", "hd");
    // No frame has run yet, so the download cannot have been completed and the second call below
    // meets it in progress.
    EXPECT_EQ(first->State(), AssetRequestState::Downloading);
    EXPECT_TRUE(service->IsDownloadingResource("pic", "hd"));

    auto second = service->LoadTexture("pic", "hd");
    ASSERT_TRUE(second->IsDone());
    // Unlike temporary downloads, a configured resource does not share a running transfer: the
    // second request ends at once with 402, and the first goes on undisturbed.
    EXPECT_EQ(second->StatusCode(), 402);
    EXPECT_EQ(second->State(), AssetRequestState::Idle);

    Wait(first);
    ExpectPicture(*first);
    EXPECT_FALSE(service->IsDownloadingResource("pic", "hd"));
    // The local name is built from the resource and variant identifiers, pic and hd, and not from
    // the server's pic.png.
    EXPECT_TRUE(fs::exists(dir.path() / "AssetBundles/pic/hd.png"));

    auto third = service->LoadTexture("pic", "hd");
    ASSERT_TRUE(third->IsDone());
    ExpectPicture(*third);
    EXPECT_EQ(pictureHits.load(), 1);
}

}  // namespace
}  // namespace Tessaril::Assets::test
