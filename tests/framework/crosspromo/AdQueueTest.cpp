/*
 * Feeds hand-made waterfall entries to ad unit controllers and checks which creatives get
 * downloaded, which ad is handed out and how an impression moves a placement's queue along.
 * SetWaterfallsData builds the queues and asks the shared download manager for files, the
 * recording service holds each request until a test completes it, and GetAdForPlacement then
 * offers an ad whose files are local. Impress on that ad runs the callback installed by Wire,
 * which calls AdvanceQueue and so may start the next download. A test sets its configuration and
 * download limit before Wire and the waterfall, because requests go out while the queues are being
 * built.
 */
#include <gtest/gtest.h>

#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoAd.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/LocalAdFilter.h"

namespace Tessaril::CrossPromo::test {
namespace {

// The content address doubles as the creation id, so two entries built with the same file also
// share that id. An empty host means the entry has no host page, which is enough for a square but
// not for a banner.
WaterfallEntry QueueEntry(const std::string& app, const std::string& content, const std::string& host = "",
                          const std::string& placement = "default") {
    WaterfallEntry e;
    e.internalId = app;
    e.displayName = "Name of " + app;
    e.targetPlacement = placement;
    e.hostAssetUrl = host;
    e.contentAssetsUrl["video"] = content;
    e.clickUrl = "https://click.example/" + app;
    e.impressionUrl = "https://imp.example/" + app;
    e.creationId = content;
    e.mediaType = "game";
    return e;
}

// A controller fed by the real download manager and installed-app filter, downloading through the recording
// assets service; impressions advance the queue as the service's chain does.
class AdQueueTest : public ::testing::Test {
protected:
    // The launch is given the installed apps, and LocalAdFilter leaves their entries out. The
    // default list holds one app, so a test only has to name com.installed.game in a waterfall to
    // exercise the skip.
    explicit AdQueueTest(std::vector<std::string> installed = {"com.installed.game"})
        : launch(nlohmann::json::object(), nlohmann::json::object(), std::move(installed)) {
        downloads->SetAssetsService(&assets);
    }

    // Services go in before Initialize. The configuration is handed over by address, and the tests
    // fill in its fields before they call this.
    template <class Controller>
    void Wire(Controller& controller, AdUnitConfiguration& configuration) {
        AdUnitControllerBase::Services s;
        s.filter = &filter;
        s.downloads = downloads;
        s.configuration = &configuration;
        // The callback advances the queue at once and returns an already finished task, so the
        // queue has moved by the time Impress returns and a test can check it without running a
        // loop. It holds the controller by reference and is meaningful only while that controller
        // lives.
        s.executeImpression = [&controller](AdUnit, const DisplayedAdInfo& info) {
            controller.AdvanceQueue(info.placementIdentifier);
            return platform::Task<bool>::FromResult(true);
        };
        controller.SetServices(std::move(s));
        controller.Initialize();
    }

    // A null ad or one of another type gives an empty string, so a comparison with an app id fails
    // in the test instead of dereferencing null.
    static std::string AppOf(const std::shared_ptr<IAd>& ad) {
        auto typed = std::dynamic_pointer_cast<CrossPromoAd>(ad);
        return typed ? typed->currentlyDisplayedAdInfo.promotedAppId : "";
    }

    // Declared first, so the launch is in place before the other members are built and is torn
    // down after them. In the same way the recording service outlives the fixture's own reference
    // to the download manager, which was given its address.
    CrossPromoLaunch launch;
    RecordingAssetsService assets;
    LocalAdFilter filter;
    std::shared_ptr<AssetsDownloadManager> downloads = std::make_shared<AssetsDownloadManager>();
};

TEST_F(AdQueueTest, WaterfallBecomesQueuesPerPlacementWithTheEntriesData) {
    InterstitialController controller;
    InterstitialConfiguration configuration;
    // With nothing fetched ahead, the queues can be inspected as plain data and the request list
    // must stay empty.
    configuration.adsDownloadedInAdvance = 0;
    Wire(controller, configuration);
    EXPECT_FALSE(controller.IsAvailable());

    controller.SetWaterfallsData({QueueEntry("com.a", "https://cdn.example/a.png", "https://cdn.example/a.html"),
                                  QueueEntry("com.b", "https://cdn.example/b.png", "", "level_end"),
                                  QueueEntry("com.c", "https://cdn.example/c.png")});
    EXPECT_TRUE(controller.IsAvailable());
    EXPECT_TRUE(launch.log.Contains("[CP] Received waterfalls for Interstitial. Entries: 3"));
    EXPECT_TRUE(launch.log.Contains("[CP] Finished setting waterfalls data for Interstitial"));
    // Entries are grouped by their target placement: com.a and com.c land in default and com.b in
    // level_end. That is why the default queue holds two entries, with com.c directly behind
    // com.a.
    EXPECT_EQ(controller.Placements(), (std::vector<std::string>{"default", "level_end"}));
    AdQueue* queue = controller.FindQueue("default");
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->queue.size(), 2u);
    const AdData& a = *queue->queue[0];
    EXPECT_EQ(a.internalIdentifier, "com.a");
    EXPECT_EQ(a.name, "Name of com.a");
    EXPECT_EQ(a.remoteHostAssetUrl, "https://cdn.example/a.html");
    EXPECT_EQ(a.remoteContentAssetUrl, "https://cdn.example/a.png");
    EXPECT_EQ(a.impressionUrl, "https://imp.example/com.a");
    EXPECT_EQ(a.clickUrl, "https://click.example/com.a");
    EXPECT_EQ(a.creationId, "https://cdn.example/a.png");
    EXPECT_EQ(queue->queue[1]->internalIdentifier, "com.c");
    EXPECT_TRUE(assets.requested.empty()) << "nothing is fetched ahead with 0 in advance";

    // A new waterfall replaces every queue.
    controller.SetWaterfallsData({QueueEntry("com.d", "https://cdn.example/d.png")});
    // The new waterfall names only the default placement, so level_end has to disappear along with
    // its old entry.
    EXPECT_EQ(controller.Placements(), (std::vector<std::string>{"default"}));
}

TEST_F(AdQueueTest, InstalledAppIsSkippedAndNextEntryIsFetchedAfterAnImpression) {
    EmbeddedSquareController controller;
    EmbeddedSquareAdUnitConfiguration configuration;
    // One file in advance shows that a skipped entry does not use up the allowance: the installed
    // app comes first, yet the single request is for com.second.
    configuration.adsDownloadedInAdvance = 1;
    Wire(controller, configuration);
    controller.SetWaterfallsData({QueueEntry("com.installed.game", "https://cdn.example/installed.png"),
                                  QueueEntry("com.second", "https://cdn.example/second.png"),
                                  QueueEntry("com.third", "https://cdn.example/third.png")});
    EXPECT_EQ(assets.requested, std::vector<std::string>{"https://cdn.example/second.png"});
    EXPECT_EQ(controller.GetAdForPlacement("default"), nullptr) << "its file has not arrived";
    EXPECT_FALSE(controller.IsAdAvailableForPlacement("default"));

    // Completing the request delivers the file immediately, so the same placement that had no ad a
    // moment ago can serve one on the next line.
    ASSERT_TRUE(assets.Complete("https://cdn.example/second.png"));
    EXPECT_TRUE(controller.IsAdAvailableForPlacement("default"));
    auto ad = controller.GetAdForPlacement("default");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(AppOf(ad), "com.second");
    EXPECT_FALSE(std::dynamic_pointer_cast<EmbeddedSquare>(ad)->assetUrl.empty());

    std::dynamic_pointer_cast<EmbeddedSquare>(ad)->AutoExecuteImpression = false;  // the caller reports it
    ad->Impress();
    // The impression moves com.second away from the front, which brings com.third within the
    // one-file allowance. com.second is not requested again, because its file is already local.
    EXPECT_EQ(assets.requested,
              (std::vector<std::string>{"https://cdn.example/second.png", "https://cdn.example/third.png"}));
    ASSERT_TRUE(assets.Complete("https://cdn.example/third.png"));
    EXPECT_EQ(AppOf(controller.GetAdForPlacement("default")), "com.third");
    EXPECT_EQ(std::count(assets.requested.begin(), assets.requested.end(), "https://cdn.example/installed.png"), 0);
}

TEST_F(AdQueueTest, ReadyCreativesRotateWithEachImpression) {
    EmbeddedSquareController controller;
    EmbeddedSquareAdUnitConfiguration configuration;  // two in advance
    Wire(controller, configuration);
    controller.SetWaterfallsData(
        {QueueEntry("com.one", "https://cdn.example/1.png"), QueueEntry("com.two", "https://cdn.example/2.png")});
    // Both files have to be requested up front; otherwise the completions below would have nothing
    // to deliver and the rotation could not start.
    ASSERT_EQ(assets.requested.size(), 2u);
    assets.Complete("https://cdn.example/1.png");
    assets.Complete("https://cdn.example/2.png");

    // Each impression sends the shown entry behind the other one, so four rounds alternate. The
    // second Impress on the same ad must count for nothing: if it advanced the queue too, a queue
    // of two would come back to where it was and com.one would be shown four times.
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        auto ad = controller.GetAdForPlacement("default");
        ASSERT_NE(ad, nullptr);
        shown.push_back(AppOf(ad));
        std::dynamic_pointer_cast<EmbeddedSquare>(ad)->AutoExecuteImpression = false;  // the caller reports it
        ad->Impress();
        ad->Impress();  // once per ad object
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"com.one", "com.two", "com.one", "com.two"}));
}

TEST_F(AdQueueTest, SharedContentFileIsDownloadedOnceAndMovesForward) {
    EmbeddedSquareController controller;
    EmbeddedSquareAdUnitConfiguration configuration;
    configuration.adsDownloadedInAdvance = 2;
    // The limit has to be lowered before the blocker is queued, so that the blocker takes the only
    // slot and the shared file is still waiting when the second entry asks for it.
    downloads->MaximumActiveDownloads = 1;
    // A file of another unit occupies the only download slot, so the shared one waits in the queue.
    auto blocker = std::make_shared<AdData>();
    downloads->QueueAssetDownload("https://cdn.example/blocker.png", true, blocker, nullptr, 2);
    Wire(controller, configuration);
    controller.SetWaterfallsData({QueueEntry("com.one", "https://cdn.example/shared.png"),
                                  QueueEntry("com.two", "https://cdn.example/shared.png")});
    // Both entries ask for the same waiting file. The second request joins the first instead of
    // adding another and cuts the priority value from 2 to 1, where a lower value means an earlier
    // turn.
    EXPECT_FLOAT_EQ(downloads->QueuedPriority("https://cdn.example/shared.png"), 1.0f) << "2 halved once";
    EXPECT_EQ(downloads->activeDownloads(), 1);

    // The order matters: finishing the blocker frees the slot, which sends out the shared request,
    // and only then is there something to complete for the shared file.
    ASSERT_TRUE(assets.Complete("https://cdn.example/blocker.png"));
    ASSERT_TRUE(assets.Complete("https://cdn.example/shared.png"));
    EXPECT_EQ(std::count(assets.requested.begin(), assets.requested.end(), "https://cdn.example/shared.png"), 1);
    AdQueue* queue = controller.FindQueue("default");
    // The single download has to fill in the local path of both entries, not just of the one that
    // asked first.
    for (const auto& data : queue->queue) EXPECT_FALSE(data->localContentAssetUrl.empty()) << data->internalIdentifier;
}

TEST_F(AdQueueTest, BannerNeedsItsHostPageWhileSquaresNeedOnlyTheirContent) {
    BannerController banners;
    BannerAdUnitConfiguration configuration;
    Wire(banners, configuration);
    banners.SetWaterfallsData(
        {QueueEntry("com.one", "https://cdn.example/b.png", "https://cdn.example/container.html")});
    // The content file is requested before the host page, and the default configuration lets both
    // go out at once.
    EXPECT_EQ(assets.requested,
              (std::vector<std::string>{"https://cdn.example/b.png", "https://cdn.example/container.html"}));
    ASSERT_TRUE(assets.Complete("https://cdn.example/b.png"));
    EXPECT_EQ(banners.GetAdForPlacement("default"), nullptr) << "the HTML host page has not arrived";
    ASSERT_TRUE(assets.Complete("https://cdn.example/container.html"));
    auto ad = std::dynamic_pointer_cast<Banner>(banners.GetAdForPlacement("default"));
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->identifier.size(), 36u);
    EXPECT_FALSE(ad->localHostAssetUrl.empty());
    EXPECT_EQ(ad->currentlyDisplayedAdInfo.placementIdentifier, "default");
    EXPECT_EQ(ad->currentlyDisplayedAdInfo.impressionTrackingUrl, "https://imp.example/com.one");
    // Handing out the ad also records it in the controller under its identifier, the key by which
    // later events for that ad are looked up.
    EXPECT_EQ(banners.banners.count(ad->identifier), 1u);

    // A banner entry without a host page never becomes ready; a square entry without one does.
    BannerController hostless;
    // This controller shares the download manager, which already has b.png from the steps above.
    // The content is therefore ready, and the absent host page is the one thing keeping the ad
    // back.
    Wire(hostless, configuration);
    hostless.SetWaterfallsData({QueueEntry("com.two", "https://cdn.example/b.png")});
    EXPECT_EQ(hostless.GetAdForPlacement("default"), nullptr);
    EmbeddedSquareController squares;
    EmbeddedSquareAdUnitConfiguration squareConfiguration;
    Wire(squares, squareConfiguration);
    squares.SetWaterfallsData({QueueEntry("com.two", "https://cdn.example/b.png")});
    // No completion is needed here, because a file fetched for one unit is reused by another
    // through the shared manager.
    EXPECT_NE(squares.GetAdForPlacement("default"), nullptr) << "the file was already local";
}

TEST_F(AdQueueTest, FailedOrRefusedFilesLeaveTheirEntriesOutAndAreNotRetried) {
    EmbeddedSquareController controller;
    EmbeddedSquareAdUnitConfiguration configuration;
    configuration.adsDownloadedInAdvance = 3;
    Wire(controller, configuration);
    // The three entries cover a transfer that will fail, an address refused before it reaches the
    // assets service, and a good file. With three in advance all are tried straight away, yet only
    // two requests are recorded.
    controller.SetWaterfallsData({QueueEntry("com.broken", "https://cdn.example/broken.png"),
                                  QueueEntry("com.script", "javascript:alert(1)"),
                                  QueueEntry("com.good", "https://cdn.example/good.png")});
    EXPECT_EQ(assets.requested,
              (std::vector<std::string>{"https://cdn.example/broken.png", "https://cdn.example/good.png"}));
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Warning, "[CP] Refusing to download asset"));
    // False makes the transfer fail; the call itself still returns true because the request was
    // pending.
    ASSERT_TRUE(assets.Complete("https://cdn.example/broken.png", false));
    EXPECT_TRUE(
        launch.log.Contains(platform::LogType::Error, "[CP] Could not download asset https://cdn.example/broken.png"));
    ASSERT_TRUE(assets.Complete("https://cdn.example/good.png"));

    // Three impressions cover a full round of the three entries. Had a broken entry been offered
    // on its turn, one of the rounds would show something other than com.good or no ad at all.
    for (int i = 0; i < 3; ++i) {
        auto ad = controller.GetAdForPlacement("default");
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(AppOf(ad), "com.good");
        ad->Impress();
    }
    EXPECT_EQ(assets.requested.size(), 2u) << "a failed file is not asked for again";
}

TEST_F(AdQueueTest, DownloadsRunAtMostTheConfiguredNumberAtOnce) {
    // Three entries with a content file and a host page each make six files, against two slots.
    downloads->MaximumActiveDownloads = 2;
    InterstitialController controller;
    InterstitialConfiguration configuration;
    configuration.adsDownloadedInAdvance = 3;
    Wire(controller, configuration);
    controller.SetWaterfallsData({QueueEntry("com.a", "https://cdn.example/a.png", "https://cdn.example/a.html"),
                                  QueueEntry("com.b", "https://cdn.example/b.png", "https://cdn.example/b.html"),
                                  QueueEntry("com.c", "https://cdn.example/c.png", "https://cdn.example/c.html")});
    EXPECT_EQ(assets.pending.size(), 2u);
    EXPECT_EQ(downloads->activeDownloads(), 2);
    std::size_t finished = 0;
    // Each completion lets the manager start a waiting file, so the pending list is topped up to
    // two until the queue runs dry. The loop ends when nothing is pending, and a count of six
    // shows that no file was left behind.
    while (!assets.pending.empty()) {
        EXPECT_LE(assets.pending.size(), 2u);
        assets.Complete(assets.pending.front().url);
        ++finished;
    }
    EXPECT_EQ(finished, 6u);
    EXPECT_EQ(downloads->activeDownloads(), 0);
}

TEST_F(AdQueueTest, AdvancingWithoutAPlacementIsAnArgumentError) {
    InterstitialController controller;
    InterstitialConfiguration configuration;
    Wire(controller, configuration);
    // An empty placement is treated as a caller's mistake and throws, while a placement without a
    // queue is ignored. No waterfall has been set, so the second case also covers a controller
    // with no queues at all.
    EXPECT_THROW(controller.AdvanceQueue(""), std::invalid_argument);
    EXPECT_NO_THROW(controller.AdvanceQueue("unknown"));
    EXPECT_EQ(controller.GetAdForPlacement("default"), nullptr) << "unavailable before a waterfall";
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
