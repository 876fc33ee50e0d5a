/*
 * Tests the resources named in the "CoreAssets" node: how they are fetched into the AssetBundles
 * cache, when a copy counts as up to date, and how variants, cancelling, timeouts and the start-up
 * clean-up behave. The fixture launches the service on a default node before each test. Calling
 * Start again acts as a new run of the program on the same data folder, so files left by one
 * launch are what the next one finds. Download waits for the final callback by pumping frames,
 * while tests that call DownloadResource themselves can check what is reported inside the call.
 * The last test starts the service through Core instead of creating it directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsCachePaths.h"
#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/AssetsTestHarness.h"
#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"

namespace Tessaril::Assets::test {
namespace {

// The path may carry a query, which the resource server uses to choose the Content-Type. An empty
// id serves for a default variant.
nlohmann::json Variant(const std::string& id, const std::string& path, int requiredVersion = 1) {
    return {{"identifier", id}, {"serverRelativePath", path}, {"requiredVersion", requiredVersion}};
}

class ConfiguredResourceTest : public ::testing::Test {
protected:
    // "levels": variants "hd" and "sd"; "icons": a default variant only; "slow": a stream that never ends in time.
    nlohmann::json Node(int timeoutMs = 2000) {
        // The base URL ends in a slash and the "hd" path starts with one, while the "sd" path does
        // not; both must join with a single slash, or the server would count hits under another
        // name. Keep "icons" second in the list, since tests patch it as ["resources"][1].
        return {{"timeout", timeoutMs},
                {"serverConfig", {{"url", web.server.Url("/files/")}}},
                {"resources",
                 {{{"identifier", "levels"},
                   {"variants", {Variant("hd", "/levels_hd.bin?type=image/png", 2), Variant("sd", "levels_sd.bin")}}},
                  {{"identifier", "icons"}, {"defaultVariant", Variant("", "icons.bin")}},
                  {{"identifier", "slow"},
                   {"defaultVariant",
                    {{"serverRelativePath", "stream"}, {"customServerConfig", {{"url", web.server.Url("")}}}}}}}}};
    }

    // A launch of the program: the former one, if any, ends first (engine contexts end in reverse order).
    void Start(nlohmann::json node) {
        if (service && service->IsInitialized()) service->Deinitialize();
        service.reset();
        // Dropped before the new launch is made: assigning the result of make_unique directly
        // would build the new context while the former one was still alive.
        launch.reset();
        launch = std::make_unique<AssetsLaunch>(dir.path(), std::move(node));
        service = std::make_unique<AssetsService>();
        service->Initialize();
    }
    void SetUp() override { Start(Node()); }
    void TearDown() override {
        // The check is needed because a test may have stopped the service itself.
        if (service && service->IsInitialized()) service->Deinitialize();
    }

    Reported Download(std::string_view resource, IAssetsService::Variant variant = std::nullopt) {
        Reported r;
        // The callbacks point at r, so frames are pumped until one of the final ones has fired
        // before r is returned.
        service->DownloadResource(resource, variant, r.Progress(), r.Succeeded(), r.Failed());
        EXPECT_TRUE(launch->RunUntil([&] { return r.Ended(); }));
        return r;
    }

    fs::path Data() const { return dir.path(); }

    platform::test::TempDir dir;
    ResourceServer web;
    // Declared before the service, so the launch is destroyed after it.
    std::unique_ptr<AssetsLaunch> launch;
    std::unique_ptr<AssetsService> service;
};

TEST_F(ConfiguredResourceTest, DownloadsIntoTheResourceFolderAndIsThenUpToDate) {
    EXPECT_FALSE(service->IsResourceUpToDate("levels", "hd"));
    Reported r = Download("levels", "hd");
    ASSERT_EQ(r.succeeded.size(), 1u);
    // The path is built from the resource, the variant and an extension that follows the
    // Content-Type: image/png gives levels/hd.png, whereas the plain binary type used for "icons"
    // gives a file without extension.
    EXPECT_EQ(r.succeeded[0]->DestinationPath(), Data() / "AssetBundles/levels/hd.png");
    EXPECT_EQ(ReadFile(Data() / "AssetBundles/levels/hd.png"), "content of levels_hd.bin");
    auto meta = AssetMetadata::Read(Data() / "AssetBundles/levels/hd.meta");
    ASSERT_TRUE(meta);
    // The version recorded is the required version of "hd" in the configuration, 2.
    EXPECT_EQ(meta->fileVersion, 2u);
    EXPECT_TRUE(service->IsResourceUpToDate("levels", "hd"));
    EXPECT_EQ(service->GetCachedResourcePath("levels", "hd"), Data() / "AssetBundles/levels/hd.png");
    EXPECT_FALSE(service->IsDownloadingResource("levels", "hd"));

    // Up to date: reported at once, nothing fetched.
    Reported again;
    service->DownloadResource("levels", "hd", again.Progress(), again.Succeeded(), again.Failed());
    // No frame has run since the call, so success was reported inside it.
    EXPECT_EQ(again.succeeded.size(), 1u);
    EXPECT_EQ(web.Hits("levels_hd.bin"), 1);
}

TEST_F(ConfiguredResourceTest, StaleOrChangedCopyIsFetchedAgain) {
    ASSERT_EQ(Download("icons").succeeded.size(), 1u);
    // A cached copy older than required.
    AssetMetadata old{0, "application/octet-stream", ""};
    // Only the metadata is replaced; the data file stays. Version 0 is below the required 1, and
    // that alone makes the copy stale.
    ASSERT_TRUE(old.Write(Data() / "AssetBundles/icons.meta"));
    EXPECT_FALSE(service->IsResourceUpToDate("icons"));
    ASSERT_EQ(Download("icons").succeeded.size(), 1u);
    EXPECT_EQ(web.Hits("icons.bin"), 2);

    // The data file vanished behind its metadata.
    fs::remove(Data() / "AssetBundles/icons");
    EXPECT_FALSE(service->IsResourceUpToDate("icons"));
    // Either answer is accepted here, no path at all or a path at which nothing exists.
    EXPECT_FALSE(service->GetCachedResourcePath("icons") && fs::exists(*service->GetCachedResourcePath("icons")));
    ASSERT_EQ(Download("icons").succeeded.size(), 1u);
    EXPECT_EQ(web.Hits("icons.bin"), 3);
}

TEST_F(ConfiguredResourceTest, DefaultVariantsChooseTheVariantOfAnUnnamedRequest) {
    // "levels" has no default variant and no default names have been added yet, so nothing can be
    // chosen for an unnamed request.
    EXPECT_THROW(service->IsResourceUpToDate("levels"), std::invalid_argument);
    service->AddDefaultVariant("sd");
    EXPECT_EQ(service->GetDefaultVariants(), std::vector<std::string>{"sd"});
    Reported r = Download("levels");
    ASSERT_EQ(r.succeeded.size(), 1u);
    EXPECT_EQ(r.succeeded[0]->DestinationPath(), Data() / "AssetBundles/levels/sd");
    EXPECT_TRUE(service->IsResourceUpToDate("levels", "sd"));
    // Choosing "sd" fetched that variant only; "hd" is judged separately.
    EXPECT_FALSE(service->IsResourceUpToDate("levels", "hd"));
}

TEST_F(ConfiguredResourceTest, UnknownNamesAreArgumentErrors) {
    struct Case {
        const char* resource;
        std::optional<std::string_view> variant;
        const char* message;
    };
    // In order: an unknown resource, an unknown variant of a known resource, and a resource that
    // needs a variant when none is named.
    const Case cases[] = {
        {"nothing", std::nullopt, "Could not find resource named \"nothing\" in Assets config."},
        {"levels", "uhd", "Variant \"uhd\" does not exist in resource \"levels\"."},
        {"levels", std::nullopt,
         "Resource \"levels\" contains at least one variant. None from default variants were found. Use GetVariant "
         "with variantName instead."},
    };
    for (const Case& c : cases) {
        try {
            service->DownloadResource(c.resource, c.variant, nullptr, nullptr, nullptr);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ConfiguredResourceTest, SecondDownloadWhileOneRunsFailsAtOnceWithAlreadyDownloading) {
    Reported first, second;
    // "slow" keeps this transfer running while the second request and the cancelling are tried.
    auto request = service->DownloadResource("slow", std::nullopt, first.Progress(), first.Succeeded(), first.Failed());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->State(), AssetRequestState::Downloading);
    EXPECT_TRUE(service->IsDownloadingResource("slow"));
    EXPECT_EQ(service->GetCurrentDownloadRequest("slow"), request);

    service->DownloadResource("slow", std::nullopt, second.Progress(), second.Succeeded(), second.Failed());
    ASSERT_EQ(second.failed.size(), 1u) << "inside the call";
    EXPECT_EQ(second.failed[0]->StatusCode(), 402);
    // A refused download still reports progress, as a single 1.0.
    EXPECT_EQ(second.progress, std::vector<float>{1.0f});

    service->CancelDownload("slow");
    // Cancelling finishes the request inside the call, with no frame in between; the failure
    // callback is allowed to arrive in a later frame, which is why frames are pumped below.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->StatusCode(), 499);
    EXPECT_EQ(request->Error(), "Client closed the request.");
    EXPECT_EQ(request->State(), AssetRequestState::Idle);
    ASSERT_TRUE(launch->RunUntil([&] { return first.Ended(); }));
    EXPECT_EQ(first.failed.size(), 1u);
    // Succeeded and failed calls together make one, so cancelling does not report the end twice.
    EXPECT_EQ(first.Calls(), 1);
    EXPECT_FALSE(service->IsDownloadingResource("slow"));
    EXPECT_TRUE(FilesUnder(Data() / "AssetBundles").empty());

    // With nothing left to cancel, the call logs a warning and does not throw.
    service->CancelDownload("slow");
    EXPECT_TRUE(launch->log.Contains(platform::LogType::Warning,
                                     "There is no asset download request being active for the resource: slow"));
}

TEST_F(ConfiguredResourceTest, TimeoutFailsTheRequestWithUnknownError) {
    // Replaces the launch made by SetUp. The limit of 100 ms lies far below the 5 seconds RunUntil
    // allows, so the service gives up before the test does.
    Start(Node(100));
    Reported r;
    auto request = service->DownloadResource("slow", std::nullopt, r.Progress(), r.Succeeded(), r.Failed());
    ASSERT_TRUE(launch->RunUntil([&] { return r.Ended(); }));
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_TRUE(r.succeeded.empty());
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsSuccessful());
    // A timeout has no status of its own here; the error text is what identifies it.
    EXPECT_EQ(request->StatusCode(), static_cast<int32_t>(AssetsRequestStatusCode::UnknownError));
    EXPECT_EQ(request->Error(), "Request timed out.");
    EXPECT_FALSE(service->IsResourceUpToDate("slow"));
    EXPECT_TRUE(FilesUnder(Data() / "AssetBundles").empty());
}

TEST_F(ConfiguredResourceTest, StartRemovesResourcesNoLongerConfigured) {
    ASSERT_EQ(Download("icons").succeeded.size(), 1u);
    ASSERT_EQ(Download("levels", "hd").succeeded.size(), 1u);
    // Leftovers of an earlier version: a resource dropped from the node, a partial file of a killed run.
    AssetMetadata meta{1, "", ""};
    WriteFile(Data() / "AssetBundles/retired/pack", "old");
    ASSERT_TRUE(meta.Write(Data() / "AssetBundles/retired/pack.meta"));
    WriteFile(Data() / "AssetBundles/levels/sd.part", "half");

    Start(Node());
    // The clean-up is finished when Start returns, so no frames are needed. FilesUnder sorts its
    // result, so the expected names must be in sorted order too.
    EXPECT_EQ(FilesUnder(Data() / "AssetBundles"),
              (std::vector<std::string>{"icons", "icons.meta", "levels/hd.meta", "levels/hd.png"}));
    EXPECT_TRUE(launch->log.Contains("Removed undefined assets resource from the cache: AssetBundles/retired/pack"));
    EXPECT_TRUE(service->IsResourceUpToDate("icons"));
}

TEST_F(ConfiguredResourceTest, CurrentPackageCopyCountsAsUpToDate) {
    test::WriteFile(Data() / "content" / "packaged" / "icons.bin", "packaged");
    nlohmann::json node = Node();
    node["resources"][1]["defaultVariant"]["streamingAssetsPath"] = "packaged/icons.bin";
    // The packaged version 2 satisfies the required version 1 of "icons".
    node["resources"][1]["defaultVariant"]["versionInStreamingAssets"] = 2;
    Start(node);
    platform::Application::SetContentDirectory(Data() / "content");
    EXPECT_TRUE(service->IsResourceUpToDate("icons"));
    Reported r;
    service->DownloadResource("icons", std::nullopt, r.Progress(), r.Succeeded(), r.Failed());
    ASSERT_EQ(r.succeeded.size(), 1u);
    // The packaged file is used where it lies; the destination is not a path in the cache.
    EXPECT_EQ(r.succeeded[0]->DestinationPath(), Data() / "content" / "packaged" / "icons.bin");
    EXPECT_EQ(web.Hits("icons.bin"), 0);

    // A package path that climbs out of the package is not a package copy.
    test::WriteFile(Data() / "outside.bin", "x");
    // From the content folder this leads to the outside.bin just written. The file exists, so the
    // refusal is due to the path and not to a missing file.
    node["resources"][1]["defaultVariant"]["streamingAssetsPath"] = "../outside.bin";
    Start(node);
    platform::Application::SetContentDirectory(Data() / "content");
    EXPECT_FALSE(service->IsResourceUpToDate("icons"));
}

TEST_F(ConfiguredResourceTest, CopyAtTheFormerLocationSurvivesTheStartAndIsMovedInsteadOfFetched) {
    AssetMetadata meta{1, "application/octet-stream", ""};
    WriteFile(Data() / "AssetBundles/icons.bin", "kept from before");
    // At the former location the file carried the server's name and ".meta" was appended to the
    // whole of it; the current names are icons and icons.meta.
    ASSERT_TRUE(meta.Write(Data() / "AssetBundles/icons.bin.meta"));
    Start(Node());
    ASSERT_TRUE(fs::exists(Data() / "AssetBundles/icons.bin"));

    Reported r;
    service->DownloadResource("icons", std::nullopt, r.Progress(), r.Succeeded(), r.Failed());
    ASSERT_EQ(r.succeeded.size(), 1u);
    EXPECT_EQ(web.Hits("icons.bin"), 0);
    // The server would have answered "content of icons.bin", so this text proves that the old copy
    // was moved.
    EXPECT_EQ(ReadFile(Data() / "AssetBundles/icons"), "kept from before");
    EXPECT_FALSE(fs::exists(Data() / "AssetBundles/icons.bin"));
    EXPECT_TRUE(service->IsResourceUpToDate("icons"));
    EXPECT_TRUE(launch->log.Contains("Moving resource \"icons\" to the new path..."));
}

TEST_F(ConfiguredResourceTest, IdentifiersFromTheConfigurationCannotLeaveTheCache) {
    // A patched configuration names a resource and variant that would climb out of the cache.
    nlohmann::json node = Node();
    // Joined to AssetBundles unchanged, the resource name would lead to "escape" beside the data
    // folder, which is the place checked at the end.
    node["resources"].push_back({{"identifier", "../../escape"}, {"variants", {Variant("../x", "icons.bin")}}});
    Start(node);
    Reported r = Download("../../escape", "../x");
    ASSERT_EQ(r.succeeded.size(), 1u);
    fs::path file = r.succeeded[0]->DestinationPath();
    EXPECT_TRUE(AssetsCachePaths::IsInside(Data() / "AssetBundles", file)) << file;
    fs::path relative = file.lexically_relative(Data() / "AssetBundles");
    // One folder for the resource and one file for the variant: slashes inside the identifiers
    // must not create further levels.
    EXPECT_EQ(std::distance(relative.begin(), relative.end()), 2) << relative;
    // Also rules out "..", which starts with a dot.
    for (const auto& part : relative) EXPECT_NE(part.string().front(), '.') << relative;
    // The original identifiers still find the copy, so the mapping to file names gives the same
    // result on each lookup.
    EXPECT_TRUE(service->IsResourceUpToDate("../../escape", "../x"));
    EXPECT_FALSE(fs::exists(Data().parent_path() / "escape"));
}

TEST_F(ConfiguredResourceTest, StoppingCancelsRunningDownloads) {
    Reported r;
    auto request = service->DownloadResource("slow", std::nullopt, r.Progress(), r.Succeeded(), r.Failed());
    service->Deinitialize();
    // Stopping ends the request at once with the same status as a cancelled one, and its callback
    // still has to be delivered after the service has stopped.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->StatusCode(), 499);
    ASSERT_TRUE(launch->RunUntil([&] { return r.Ended(); }, 1.0));
    EXPECT_EQ(r.failed.size(), 1u);
}

TEST(AssetsServiceHostTest, TheHostStartsTheServiceFromItsTable) {
    platform::test::TempDir dir;
    AssetsLaunch launch(dir.path(), {{"timeout", 1234}});
    auto registry = std::make_shared<ServiceRegistry>();
    registry->RegisterCoreServices();
    // The service has to be in the registry before Core is given the registry and initialized.
    AssetsService::RegisterIn(*registry);
    Core::SetServiceRegistry(registry);
    bool started = false;
    Core::Initialize([&](bool ok) { started = ok; });
    // Initialization may take several frames, so they are pumped until Core reports that it is
    // ready.
    ASSERT_TRUE(launch.RunUntil([] { return Core::IsInitialized(); }));
    EXPECT_TRUE(started);
    auto* service = Core::GetService<IAssetsService>();
    ASSERT_NE(service, nullptr);
    // Looking the service up by name yields an untyped pointer, which must be the address of the
    // interface itself, because comparing void pointers makes no adjustment between base classes.
    EXPECT_EQ(Core::GetService("Tessaril.Assets.IAssetsService"), static_cast<void*>(service));
    // The value from this launch's node shows that the service started by Core read its
    // configuration.
    EXPECT_EQ(dynamic_cast<AssetsService*>(service)->Node()->timeout, 1234);
    // Has to run while the launch is alive, since the engine context ends with this scope.
    Core::Deinitialize();
}

}  // namespace
}  // namespace Tessaril::Assets::test
