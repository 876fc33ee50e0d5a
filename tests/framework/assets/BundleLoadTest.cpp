/*
 * Loads asset bundles end to end: tar archives packed in memory are served over loopback HTTP,
 * downloaded by an AssetsService, unpacked over several frames and searched for a note asset. A
 * test first hands archives to Serve, then calls Start to create the launch and the service, then
 * loads and pumps frames through Wait. The archive table is shared between the test and the
 * server's handler, so both touch it only under the mutex. What a bundle leaves on disk is checked
 * through Unpacked.
 */
#include <gtest/gtest.h>

#include "framework/assets/AssetsTestHarness.h"
#include "framework/assets/BundleArchive.h"
#include "platform/core/DataAsset.h"
#include "platform/core/TypeRegistry.h"

namespace bundletest {

// The "type" value that NoteBundle writes into Note.json is this class's name without its
// namespace, so renaming the class means changing that JSON too.
class BundleNote : public platform::DataAsset {
public:
    std::string text;
};

}  // namespace bundletest

DUNMERE_ASSET(bundletest::BundleNote, FIELD(text));

namespace Tessaril::Assets::test {
namespace {

using Entries = std::vector<BundleArchive::Entry>;

// A bundle of one note asset and `padding` more files, so that unpacking it takes more than one frame.
Entries NoteBundle(const std::string& text, int padding = 0) {
    // The text is spliced into the JSON unescaped, so it must hold no quotes or backslashes. An
    // entry gives its path, its content, its link target and whether that link is a hard one; the
    // trailing slash marks a folder.
    Entries entries{
        {"data/", {}, {}, false},
        {"data/Note.json", R"({"type": "BundleNote", "name": "Note", "text": ")" + text + "\"}", {}, false}};
    // Padding 40, for example, gives 41 files besides the folder entry.
    for (int i = 0; i < padding; ++i) entries.push_back({"extra/file" + std::to_string(i) + ".txt", "x", {}, false});
    return entries;
}

class BundleLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler runs on a server thread, hence the lock. A request for /bundles/town.tar
        // looks up "town"; an unknown name gets a 404 and is not counted as a hit.
        web.server.server().Get(R"(/bundles/(\w+)\.tar)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            auto it = archives.find(req.matches[1]);
            if (it == archives.end()) {
                res.status = 404;
                return;
            }
            ++hits;
            res.set_content(it->second, "application/x-tar");
        });
    }

    void Serve(const std::string& name, const std::string& archive) {
        std::lock_guard lock(mutex);
        archives[name] = archive;
    }

    void Start(nlohmann::json node = {{"timeout", 2000}}) {
        // The launch writes the configuration and creates the engine context, so it has to exist
        // before the service is initialized.
        launch = std::make_unique<AssetsLaunch>(dir.path() / "data", std::move(node));
        service = std::make_unique<AssetsService>();
        service->Initialize();
    }

    std::shared_ptr<BundleRequest> Wait(std::shared_ptr<BundleRequest> request) {
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // recorded as a failure and the unfinished request is still returned.
        EXPECT_TRUE(launch->RunUntil([&] { return request->IsDone(); }));
        return request;
    }

    static std::string NoteOf(const BundleRequest& r) {
        // The two placeholder texts let a failed comparison show whether the bundle or only its
        // note was absent.
        if (!r.Bundle()) return "(no bundle)";
        auto* note = r.Bundle()->Find<bundletest::BundleNote>("Note");
        return note ? note->text : "(no note)";
    }

    fs::path Unpacked() const { return dir.path() / "data" / "cache" / "bundles"; }

    platform::test::TempDir dir;
    ResourceServer web;
    std::mutex mutex;
    std::map<std::string, std::string> archives;
    std::atomic<int> hits{0};
    // Members are destroyed in reverse order: the service goes before the launch whose context it
    // uses, and the temporary folder goes last.
    std::unique_ptr<AssetsLaunch> launch;
    std::unique_ptr<AssetsService> service;
};

TEST_F(BundleLoadTest, ConfiguredBundleIsFetchedUnpackedOverFramesAndReusedFromMemory) {
    Serve("town", BundleArchive::Pack(NoteBundle("from the server", 40)));
    Start({{"timeout", 2000},
           {"serverConfig", {{"url", web.server.Url("/bundles")}}},
           {"resources", {{{"identifier", "town"}, {"defaultVariant", {{"serverRelativePath", "town.tar"}}}}}}});
    std::vector<float> progress;  // while unpacking
    int ended = 0;
    auto first = service->LoadBundle(
        "town", std::nullopt, [&](IAssetRequest&) { ++ended; },
        [&](IAssetRequest& r) {
            // Reports made during the download are left out, so the ordering checks below concern
            // unpacking alone.
            if (r.State() != AssetRequestState::Downloading) progress.push_back(r.Progress());
        });
    EXPECT_TRUE(launch->RunUntil([&] { return first->State() == AssetRequestState::Loading; }));
    EXPECT_FALSE(first->IsDone()) << "41 entries take two frames";
    Wait(first);
    ASSERT_TRUE(first->IsSuccessful()) << first->Error();
    EXPECT_EQ(NoteOf(*first), "from the server");
    EXPECT_EQ(ended, 1);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_LT(progress.front(), 1.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Copied, because the path is needed again after the bundle has been released.
    const fs::path folder = first->Bundle()->folder();
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "Note.json"));
    EXPECT_EQ(folder.parent_path(), Unpacked());

    auto second = service->LoadBundle("town");
    ASSERT_TRUE(second->IsDone()) << "from memory, at once";
    EXPECT_EQ(second->Bundle(), first->Bundle());
    EXPECT_TRUE(launch->log.Contains("Loading asset bundle \"AssetBundles_town\" from memory..."));
    EXPECT_EQ(hits.load(), 1);

    // Dropped by everyone: unloaded, its folder gone; the next load unpacks the cached archive again.
    first.reset();
    // Both requests hold the bundle, so this releases the last holder. No frame runs before the
    // next check: the folder has to disappear with the release itself.
    second.reset();
    EXPECT_FALSE(fs::exists(folder));
    auto third = Wait(service->LoadBundle("town"));
    EXPECT_EQ(NoteOf(*third), "from the server");
    // Still one hit, so the third load took the archive from the disk cache and not from the
    // server.
    EXPECT_EQ(hits.load(), 1);
}

TEST_F(BundleLoadTest, TwoLoadsOfACompressedBundleWhileItUnpacksShareOneBundle) {
    const std::string compressed = BundleArchive::Pack(NoteBundle("shared", 40), /*gzip=*/true);
    // These are the two bytes that open a gzip stream; they prove the archive is compressed
    // although its URL ends in .tar.
    ASSERT_EQ(compressed.substr(0, 2), "\x1f\x8b");
    Serve("pair", compressed);
    Start();
    auto first = service->LoadTemporaryBundle(web.server.Url("/bundles/pair.tar"), 1);
    EXPECT_TRUE(launch->RunUntil([&] { return first->State() == AssetRequestState::Loading; }));
    // Issued while the first load is past its download and still unpacking, so there is no
    // finished bundle in memory to hand out yet.
    auto second = service->LoadTemporaryBundle(web.server.Url("/bundles/pair.tar"), 1);
    Wait(first);
    Wait(second);
    ASSERT_TRUE(second->IsSuccessful()) << second->Error();
    EXPECT_EQ(first->Bundle(), second->Bundle());
    EXPECT_EQ(NoteOf(*second), "shared");
}

TEST_F(BundleLoadTest, HostileDamagedOrUnreadableBundlesAreRefusedAndWriteNothingOutsideTheirFolder) {
    struct Case {
        const char* name;
        Entries entries;
        // Text expected in the error log. The request reports the same error for every case, so
        // only the log tells the causes apart.
        std::string reason;
    };
    const std::string outside = (dir.path() / "escaped.txt").string();
    // The size cases rely on the limits set below. "total" keeps each file at 2000 bytes, under
    // the 2048 allowed per entry, and passes 5000 only with the third file (6000). "many" has 22
    // entries against 10. In "symlink" the second entry would land on the outside path if the link
    // before it were followed.
    std::vector<Case> cases = {
        {"absolute", {{outside, "evil", {}, false}}, "an absolute path"},
        {"dotdot", {{"data/../../../../escaped.txt", "evil", {}, false}}, "a path leading out of the bundle"},
        {"symlink",
         {{"data/link", {}, dir.path().string(), false}, {"data/link/escaped.txt", "evil", {}, false}},
         "a link"},
        {"hardlink", {{"data/Note.json", "{}", {}, false}, {"data/hard", {}, outside, true}}, "a link"},
        {"big", {{"data/big.bin", std::string(3000, 'x'), {}, false}}, "larger than 2048 bytes"},
        {"total",
         {{"a.bin", std::string(2000, 'x'), {}, false},
          {"b.bin", std::string(2000, 'x'), {}, false},
          {"c.bin", std::string(2000, 'x'), {}, false}},
         "the bundle unpacks to more than 5000 bytes"},
        {"many", NoteBundle("n", 20), "more than 10 entries"},
        {"unreadable", {{"data/Note.json", "{not json", {}, false}}, "has content that cannot be read"},
    };
    for (const Case& c : cases) Serve(c.name, BundleArchive::Pack(c.entries));
    Serve("garbage", std::string(4000, '\x07'));
    Start();
    // Lowered before the first load so that archives of a few kilobytes exceed them.
    service->bundleLimits.maxEntryBytes = 2048;
    service->bundleLimits.maxTotalBytes = 5000;
    service->bundleLimits.maxEntries = 10;

    // Joins the table after the packing loop because its body is raw bytes, not a list of entries.
    cases.push_back({"garbage", {}, "not a tar archive"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Wait(service->LoadTemporaryBundle(web.server.Url(std::string("/bundles/") + c.name + ".tar"), 1));
        EXPECT_FALSE(r->IsSuccessful());
        // The download itself succeeded; the refusal comes from the loading stage and leaves the
        // HTTP status as it was.
        EXPECT_EQ(r->StatusCode(), 200);
        EXPECT_EQ(r->Error(), "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
        EXPECT_FALSE(r->Bundle());
        EXPECT_TRUE(launch->log.Contains(platform::LogType::Error, c.reason)) << c.reason;
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_TRUE(FilesUnder(Unpacked()).empty()) << "nothing half-unpacked is left";
    }
}

TEST_F(BundleLoadTest, StoppingTheServiceMidUnpackFailsTheLoadAndRemovesWhatWasUnpacked) {
    // With 201 files the unpacking is still under way when the service is stopped.
    Serve("slow", BundleArchive::Pack(NoteBundle("never", 200)));
    Start();
    auto r = service->LoadTemporaryBundle(web.server.Url("/bundles/slow.tar"), 1);
    ASSERT_TRUE(launch->RunUntil([&] { return r->State() == AssetRequestState::Loading; }));
    service->Deinitialize();
    // Accepts a request that ended inside Deinitialize as well as one that ends in a later frame.
    Wait(r);
    EXPECT_FALSE(r->IsSuccessful());
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_TRUE(FilesUnder(Unpacked()).empty());
}

}  // namespace
}  // namespace Tessaril::Assets::test
