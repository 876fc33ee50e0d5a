/*
 * Drives the temporary-resource calls of AssetsService against an HTTP server inside the test
 * process and checks both the answers and the files left on disk. The fixture owns one data
 * folder, one launch configuration, one server and one service; a successful download leaves a
 * data file and a .meta file under Temp in that folder. Reported collects the progress, success
 * and failure callbacks, so a test starts a request, lets launch run until it has ended, then
 * looks at callbacks, hit counts and files. A copy must be stored before a version check, reuse or
 * deletion can find it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <ctime>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsCachePaths.h"
#include "framework/assets/AssetsTestHarness.h"

namespace Tessaril::Assets::test {
namespace {

class TemporaryResourceTest : public ::testing::Test {
protected:
    void SetUp() override { service.Initialize(); }

    // The type travels in the query, so the same name with another type is a different address and
    // gets its own cache entry.
    std::string Url(const std::string& name, const std::string& type = "video/mp4") {
        return web.server.Url("/files/" + name + "?type=" + type);
    }

    // Runs the launch until the request has ended, so r is complete when it is returned. The check
    // is EXPECT because gtest's ASSERT macros need a void function; after a timeout the caller's
    // own ASSERT on the result sizes stops the test.
    Reported Download(const std::string& url, uint32_t version = 1) {
        Reported r;
        service.DownloadTemporaryResource(url, version, r.Progress(), r.Succeeded(), r.Failed());
        EXPECT_TRUE(launch.RunUntil([&] { return r.Ended(); }));
        return r;
    }

    fs::path Data() const { return dir.path(); }

    // dir must stay declared above launch, whose initialiser reads dir.path(). Destruction runs
    // the other way: service goes first and the folder last.
    platform::test::TempDir dir;
    AssetsLaunch launch{dir.path(), {{"timeout", 2000}}};
    ResourceServer web;
    AssetsService service;
};

TEST_F(TemporaryResourceTest, DownloadNamesTheFileFromItsAddressAndRecordsTheType) {
    const std::string url = Url("clip.mp4");
    Reported r = Download(url);
    ASSERT_EQ(r.Calls(), 1);
    ASSERT_EQ(r.succeeded.size(), 1u);
    auto request = r.succeeded[0];
    EXPECT_TRUE(request->IsSuccessful());
    EXPECT_EQ(request->FileUrl(), url);

    // The relative path has no extension yet; ".mp4" and ".meta" are appended to the same base.
    // rfind with position 0 is a "starts with" test.
    const std::string base = AssetsCachePaths::TemporaryRelativePath(url);
    EXPECT_EQ(base.rfind("Temp/clip_", 0), 0u) << base;
    EXPECT_EQ(request->DestinationPath(), Data() / (base + ".mp4"));
    EXPECT_EQ(ReadFile(request->DestinationPath()), "content of clip.mp4");
    // substr(5) drops "Temp/", since FilesUnder names files relative to the folder it is given.
    // The expected names are in alphabetical order, .meta before .mp4.
    EXPECT_EQ(FilesUnder(Data() / "Temp"),
              (std::vector<std::string>{base.substr(5) + ".meta", base.substr(5) + ".mp4"}));

    auto meta = nlohmann::json::parse(ReadFile(Data() / (base + ".meta")));
    EXPECT_EQ(meta, (nlohmann::json{{"fileVersion", 1}, {"mimeType", "video/mp4"}, {"fileExtension", ".mp4"}}));
    ASSERT_FALSE(r.progress.empty());
    EXPECT_FLOAT_EQ(r.progress.back(), 1.0f);
    EXPECT_EQ(service.GetCachedTemporaryResourcePath(url), request->DestinationPath());
}

TEST_F(TemporaryResourceTest, CurrentCopyIsReusedAtOnceWithoutATransfer) {
    const std::string url = Url("banner.png", "image/png");
    ASSERT_EQ(Download(url).succeeded.size(), 1u);
    ASSERT_EQ(web.Hits("banner.png"), 1);

    Reported again;
    // Called directly instead of through Download, which would run the launch and hide whether the
    // answer came before the call returned.
    service.DownloadTemporaryResource(url, 1, again.Progress(), again.Succeeded(), again.Failed());
    ASSERT_EQ(again.succeeded.size(), 1u) << "answered inside the call";
    EXPECT_EQ(again.Calls(), 1);
    EXPECT_EQ(again.progress, std::vector<float>{1.0f});
    EXPECT_EQ(again.succeeded[0]->FileUrl(), url);
    EXPECT_EQ(again.succeeded[0]->DestinationPath().extension(), ".png");
    EXPECT_TRUE(fs::exists(again.succeeded[0]->DestinationPath()));
    // A few more frames give an unwanted background transfer the chance to show up in the hit
    // count.
    launch.context.RunFrames(3);
    EXPECT_EQ(web.Hits("banner.png"), 1);
    EXPECT_TRUE(service.IsTemporaryResourceUpToDate(url, 1));
}

TEST_F(TemporaryResourceTest, NewerRequiredVersionDownloadsAgainAndOlderOneWarns) {
    const std::string url = Url("page.html", "text/html");
    ASSERT_EQ(Download(url, 2).succeeded.size(), 1u);

    // The stored copy has version 2: it satisfies a demand for 1, with a warning, but not a demand
    // for 3.
    EXPECT_TRUE(service.IsTemporaryResourceUpToDate(url, 1));
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Warning,
                                    "Cached resource for URL '" + url + "' version is higher than required."));
    EXPECT_FALSE(service.IsTemporaryResourceUpToDate(url, 3));

    ASSERT_EQ(Download(url, 3).succeeded.size(), 1u);
    EXPECT_EQ(web.Hits("page.html"), 2);
    auto meta = AssetMetadata::Read(Data() / (AssetsCachePaths::TemporaryRelativePath(url) + ".meta"));
    ASSERT_TRUE(meta);
    // The new transfer records the version that was asked for, so the metadata moves from 2 to 3.
    EXPECT_EQ(meta->fileVersion, 3u);
}

TEST_F(TemporaryResourceTest, ChangedTypeReplacesTheFormerFile) {
    // The same address served first as PNG, then as JPEG: only the new file stays.
    web.server.server().Get("/changing", [n = 0](const httplib::Request&, httplib::Response& res) mutable {
        // n lives in the handler and counts requests: the first answer is "v1" as PNG, the second
        // "v2" as JPEG.
        ++n;
        res.set_content("v" + std::to_string(n), n == 1 ? "image/png" : "image/jpeg");
    });
    const std::string url = web.server.Url("/changing");
    ASSERT_EQ(Download(url, 1).succeeded.size(), 1u);
    // Asking for version 2 forces the second transfer; version 1 would be answered from the cache.
    ASSERT_EQ(Download(url, 2).succeeded.size(), 1u);
    // The base depends on the address alone, so both answers share it and differ only in
    // extension. The .png has to be removed explicitly, as writing the .jpg does not overwrite it.
    const std::string base = AssetsCachePaths::TemporaryRelativePath(url).substr(5);
    EXPECT_EQ(FilesUnder(Data() / "Temp"), (std::vector<std::string>{base + ".jpg", base + ".meta"}));
    EXPECT_EQ(ReadFile(Data() / "Temp" / (base + ".jpg")), "v2");
}

TEST_F(TemporaryResourceTest, CorruptMetadataIsNotTrustedAndTheFileIsFetchedAgain) {
    const std::string url = Url("clip.mp4");
    const fs::path base = Data() / AssetsCachePaths::TemporaryRelativePath(url);
    const fs::path meta = fs::path(base.string() + ".meta");
    // In order: no JSON, JSON that is no object, a missing version, a version as text, a negative
    // version, an extension with path parts, and an extension that is a number.
    const char* cases[] = {
        "not json at all",
        R"([1, 2, 3])",
        R"({"mimeType": "video/mp4", "fileExtension": ".mp4"})",
        R"({"fileVersion": "1", "mimeType": "video/mp4", "fileExtension": ".mp4"})",
        R"({"fileVersion": -1, "mimeType": "video/mp4", "fileExtension": ".mp4"})",
        R"({"fileVersion": 1, "mimeType": "video/mp4", "fileExtension": "/../../../outside"})",
        R"({"fileVersion": 1, "mimeType": "video/mp4", "fileExtension": 7})",
    };
    int expectedHits = 0;
    for (const char* text : cases) {
        // A data file is present in each round, so only the metadata can be the reason for
        // refusing the copy. Its content "stale" also shows whether the later download really
        // replaced it.
        WriteFile(fs::path(base.string() + ".mp4"), "stale");
        WriteFile(meta, text);
        EXPECT_FALSE(service.IsTemporaryResourceUpToDate(url, 1)) << text;
        EXPECT_FALSE(service.GetCachedTemporaryResourcePath(url)) << text;
        Reported r = Download(url);
        // Each round must cost exactly one transfer, so after the third text the server has
        // counted 3 hits.
        ++expectedHits;
        ASSERT_EQ(r.succeeded.size(), 1u) << text;
        EXPECT_EQ(ReadFile(r.succeeded[0]->DestinationPath()), "content of clip.mp4") << text;
        EXPECT_EQ(web.Hits("clip.mp4"), expectedHits) << text;
    }
    // Appended to Temp/clip_..., the extension "/../../../outside" would climb over the clip name,
    // Temp and the data folder, and end beside the data folder.
    EXPECT_FALSE(fs::exists(Data().parent_path() / "outside"));
}

TEST_F(TemporaryResourceTest, NamesFromAddressesStayInsideTheTemporaryFolder) {
    // Covers plain and encoded parent steps, an empty last segment, dot names, an encoded NUL with
    // slashes in query and fragment, backslashes, an overlong name and text that is no address.
    const std::string cases[] = {
        "http://h/../../etc/passwd",
        "http://h/a/..%2F..%2Fescape.mp4",
        "http://h/dir/",
        "http://h/.hidden",
        "http://h/..",
        "http://h/name%00.mp4?x=/../../y#../z",
        "http://h/a\\..\\..\\b.mp4",
        "http://h/" + std::string(400, 'n') + ".mp4",
        "not even an address",
    };
    const fs::path temp = Data() / "Temp";
    for (const std::string& url : cases) {
        std::string relative = AssetsCachePaths::TemporaryRelativePath(url);
        fs::path p = Data() / relative;
        // Equality rules out any further folder level: "Temp/a/b" would have the parent Temp/a.
        // The comparison is on the text of the path, so "Temp/.." would pass here and is caught by
        // the leading-dot check below.
        EXPECT_EQ(p.parent_path(), temp) << url << " -> " << relative;
        std::string name = p.filename().string();
        EXPECT_NE(name.front(), '.') << url;
        EXPECT_LE(name.size(), 112u) << url;
        // The permitted set has no slash, backslash or percent sign, so neither a separator nor an
        // encoded one can survive in the name.
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"),
                  std::string::npos)
            << url;
    }
    // And through a real download: the server's path tries to climb out.
    web.server.server().Get(R"(/deep/(.*))",
                            [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "video/mp4"); });
    const std::string url = web.server.Url("/deep/..%2F..%2F..%2Fescaped");
    Reported r = Download(url);
    ASSERT_EQ(r.succeeded.size(), 1u);
    EXPECT_TRUE(AssetsCachePaths::IsInside(temp, r.succeeded[0]->DestinationPath()));
    EXPECT_EQ(r.succeeded[0]->DestinationPath().parent_path(), temp);
}

TEST_F(TemporaryResourceTest, TimeoutIsAFailureAndLeavesNothing) {
    AssetsService quick;
    // The second launch uses the same folder with a shorter timeout and must exist before quick is
    // initialised. From here on relaunch, not launch, runs the frames.
    AssetsLaunch relaunch(dir.path(), {{"timeout", 100}});
    quick.Initialize();
    Reported r;
    quick.DownloadTemporaryResource(web.server.Url("/stream"), 1, r.Progress(), r.Succeeded(), r.Failed());
    ASSERT_TRUE(relaunch.RunUntil([&] { return r.Ended(); }));
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_TRUE(r.succeeded.empty());
    EXPECT_FALSE(r.failed[0]->IsSuccessful());
    EXPECT_EQ(r.failed[0]->StatusCode(), static_cast<int32_t>(Web::FileDownloaderStatusCode::Timeout));
    EXPECT_EQ(r.failed[0]->Error(), "Request timed out.");
    EXPECT_TRUE(FilesUnder(Data() / "Temp").empty());
    EXPECT_FALSE(quick.IsTemporaryResourceUpToDate(web.server.Url("/stream"), 1));
    // relaunch is declared after quick and so is destroyed first; quick is shut down here while
    // relaunch still exists.
    quick.Deinitialize();
}

TEST_F(TemporaryResourceTest, FailuresCallFailedOnceAndLeaveNoFiles) {
    struct Case {
        const char* name;
        std::string url;
        int32_t status;
    };
    std::string closedPort;
    {
        // The address is taken while the server runs, then the block ends and destroys it. What
        // remains is a well-formed address where nobody answers.
        platform::LoopbackServer closed;
        closed.Start();
        closedPort = closed.Url("/x");
    }
    const Case cases[] = {
        {"missing page", web.server.Url("/missing"), 400},
        {"refused scheme", "file:///etc/passwd", 400},
        {"nobody listening", closedPort, 400},
    };
    for (const Case& c : cases) {
        Reported r = Download(c.url);
        ASSERT_EQ(r.failed.size(), 1u) << c.name;
        EXPECT_EQ(r.Calls(), 1) << c.name;
        EXPECT_EQ(r.failed[0]->StatusCode(), c.status) << c.name;
        EXPECT_TRUE(FilesUnder(Data() / "Temp").empty()) << c.name;
    }

    Reported empty;
    // An empty address fails inside the call, so nothing has to be run. The failure callback
    // receives a null request here and must not dereference it; progress still ends at 1.
    service.DownloadTemporaryResource("", 1, empty.Progress(), empty.Succeeded(), empty.Failed());
    ASSERT_EQ(empty.failed.size(), 1u);
    EXPECT_EQ(empty.failed[0], nullptr);
    EXPECT_EQ(empty.progress, std::vector<float>{1.0f});
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Error, "Invalid url ``."));
}

TEST_F(TemporaryResourceTest, ServerErrorMapsToServerError) {
    web.server.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    Reported r = Download(web.server.Url("/broken"));
    ASSERT_EQ(r.failed.size(), 1u);
    // The reported code is not the server's own: 503 arrives as 500.
    EXPECT_EQ(r.failed[0]->StatusCode(), 500);
}

TEST_F(TemporaryResourceTest, SimultaneousRequestsForOneAddressShareOneTransfer) {
    const std::string url = Url("shared.mp4");
    Reported a, b;
    // Both calls are made before any frame runs, so the second finds the first still under way. It
    // joins that transfer, yet each caller gets its own success callback.
    service.DownloadTemporaryResource(url, 1, a.Progress(), a.Succeeded(), a.Failed());
    service.DownloadTemporaryResource(url, 1, b.Progress(), b.Succeeded(), b.Failed());
    ASSERT_TRUE(launch.RunUntil([&] { return a.Ended() && b.Ended(); }));
    EXPECT_EQ(a.succeeded.size(), 1u);
    EXPECT_EQ(b.succeeded.size(), 1u);
    EXPECT_EQ(a.Calls() + b.Calls(), 2);
    EXPECT_EQ(web.Hits("shared.mp4"), 1);
    EXPECT_EQ(ReadFile(b.succeeded[0]->DestinationPath()), "content of shared.mp4");
}

TEST_F(TemporaryResourceTest, DeleteRemovesDataAndMetadata) {
    const std::string url = Url("gone.mp4");
    ASSERT_EQ(Download(url).succeeded.size(), 1u);
    service.DeleteTemporaryResource(url);
    EXPECT_TRUE(FilesUnder(Data() / "Temp").empty());
    EXPECT_FALSE(service.GetCachedTemporaryResourcePath(url));
    EXPECT_TRUE(fs::is_directory(Data() / "Temp")) << "the cache folder itself stays";
}

// Sets a file's last access to `days` ago.
void AgeBy(const fs::path& p, int days) {
    struct timespec times[2];
    // utimensat expects the access time first and the modification time second. Both get the same
    // value, so the modification time does not make the file look recent.
    times[0].tv_sec = std::time(nullptr) - days * 24 * 3600;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

TEST_F(TemporaryResourceTest, StartRemovesTemporaryFilesUnusedForLongerThanTheRetention) {
    const std::string oldUrl = Url("old.mp4"), recentUrl = Url("recent.mp4"), reusedUrl = Url("reused.mp4");
    std::map<std::string, fs::path> files;
    for (const auto& url : {oldUrl, recentUrl, reusedUrl}) {
        Reported r = Download(url);
        ASSERT_EQ(r.succeeded.size(), 1u);
        files[url] = r.succeeded[0]->DestinationPath();
    }
    // The retention lies between the two ages used: 8 days is too old, 6 is not. The metadata of
    // the old file is aged as well, so neither half of the pair looks recently used.
    AgeBy(files[oldUrl], 8);
    AgeBy(fs::path(Data() / (AssetsCachePaths::TemporaryRelativePath(oldUrl) + ".meta")), 8);
    AgeBy(files[recentUrl], 6);
    AgeBy(files[reusedUrl], 8);
    // A reuse counts as an access even where the file system does not record reads.
    Reported reuse;
    // Progress may be null. The cached copy is answered within the call, and that must renew the
    // access time which was just set back 8 days.
    service.DownloadTemporaryResource(reusedUrl, 1, nullptr, reuse.Succeeded(), reuse.Failed());
    ASSERT_EQ(reuse.succeeded.size(), 1u);

    AssetsService next;
    // The clean-up happens in Initialize, so a second service on the same folder stands for the
    // next start.
    next.Initialize();
    EXPECT_FALSE(fs::exists(files[oldUrl]));
    EXPECT_FALSE(next.GetCachedTemporaryResourcePath(oldUrl));
    EXPECT_TRUE(launch.log.Contains("Removed unused assets temporary file from the cache: " +
                                    AssetsCachePaths::TemporaryRelativePath(oldUrl) + ".mp4"));
    EXPECT_TRUE(next.IsTemporaryResourceUpToDate(recentUrl, 1));
    EXPECT_TRUE(next.IsTemporaryResourceUpToDate(reusedUrl, 1));
}

}  // namespace
}  // namespace Tessaril::Assets::test
