/*
 * Pins down how the asset cache turns URLs, MIME types and server paths into local names, and how
 * the outcome of a download becomes a status code. The path tests call static functions on literal
 * inputs, so no file or network is touched. The status tests cover two steps that follow each
 * other: a finished transfer is classified into a downloader code, and a downloader code is mapped
 * to the request code. Tables of input and expected result carry most cases, so a new rule usually
 * means a new row.
 */
#include "framework/assets/AssetsCachePaths.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/assets/AssetsRequestStatusCode.h"

namespace Tessaril::Assets {
namespace {

TEST(AssetsCachePathsTest, TemporaryNameIsStableAndUsesTheLastSegment) {
    // The last segment ends before the query and the fragment, and loses only its final extension:
    // "clip.final.mp4" becomes "clip.final".
    const std::string url = "https://cdn.example/creatives/v2/clip.final.mp4?sig=abc#t=3";
    std::string name = AssetsCachePaths::TemporaryRelativePath(url);
    EXPECT_EQ(name, AssetsCachePaths::TemporaryRelativePath(url));
    EXPECT_EQ(name.rfind("Temp/clip.final_", 0), 0u) << name;
    // The last segment is the same in both URLs, so the number after the underscore has to depend
    // on more than that segment.
    EXPECT_NE(name, AssetsCachePaths::TemporaryRelativePath("https://cdn.example/creatives/v3/clip.final.mp4"));
    // FNV-1a of "a" is 0xE40C292C; as a signed 32-bit value its magnitude is 468965076.
    EXPECT_EQ(AssetsCachePaths::Hash32("a"), static_cast<int32_t>(0xE40C292Cu));
    // With no slash and no extension the whole URL is the segment. 0xE40C292C is 3826002220; less
    // 4294967296 that is -468965076, and the name drops the sign.
    EXPECT_EQ(AssetsCachePaths::TemporaryRelativePath("a"), "Temp/a_468965076");
}

TEST(AssetsCachePathsTest, MimeTypesChooseExtensions) {
    // Letter case and anything after the semicolon are ignored, and both JPEG spellings share one
    // extension. An unknown or empty type gives an empty extension, not an error.
    const std::pair<const char*, const char*> cases[] = {
        {"video/mp4", ".mp4"},
        {"text/html; charset=utf-8", ".html"},
        {"image/png", ".png"},
        {"IMAGE/GIF", ".gif"},
        {"image/jpg", ".jpg"},
        {"image/jpeg", ".jpg"},
        {"image/webp", ""},
        {"", ""},
        {"application/octet-stream", ""},
    };
    for (auto [mime, ext] : cases) EXPECT_EQ(AssetsCachePaths::ExtensionForMimeType(mime), ext) << mime;
}

TEST(AssetsCachePathsTest, ServerUrlsJoinWithOneSlash) {
    EXPECT_EQ(AssetsCachePaths::JoinServerUrl("https://s.example//", "//a/b"), "https://s.example/a/b");
    EXPECT_EQ(AssetsCachePaths::JoinServerUrl("https://s.example", "a"), "https://s.example/a");
    EXPECT_THROW(AssetsCachePaths::JoinServerUrl("", "a"), std::invalid_argument);
    // A server made of slashes alone has nothing left once they are trimmed, so it is refused like
    // an empty one.
    EXPECT_THROW(AssetsCachePaths::JoinServerUrl("///", "a"), std::invalid_argument);
}

TEST(AssetsCachePathsTest, FormerLocationOnlyForPlainRelativePaths) {
    EXPECT_EQ(AssetsCachePaths::FormerResourceRelativePath("packs/icons.bin"), "AssetBundles/packs/icons.bin");
    // Every refused path yields a result that tests as false: empty, absolute, with empty or dot
    // segments, or holding a backslash or a space.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a/./b", "a\\b", "a b"})
        EXPECT_FALSE(AssetsCachePaths::FormerResourceRelativePath(bad)) << bad;
}

TEST(AssetsCachePathsTest, ContainmentIsJudgedOnNormalisedPaths) {
    EXPECT_TRUE(AssetsCachePaths::IsInside("/data/Temp", "/data/Temp/a"));
    EXPECT_TRUE(AssetsCachePaths::IsInside("/data/Temp/", "/data/Temp/a/b"));
    // The ".." is resolved first, which leaves /data/x. The next case shares the leading
    // characters but not the whole folder name, so a plain prefix comparison would get it wrong.
    EXPECT_FALSE(AssetsCachePaths::IsInside("/data/Temp", "/data/Temp/../x"));
    EXPECT_FALSE(AssetsCachePaths::IsInside("/data/Temp", "/data/Temporary"));
}

TEST(AssetsRequestStatusCodeTest, DownloaderCodesMapToRequestCodes) {
    using F = Web::FileDownloaderStatusCode;
    using A = AssetsRequestStatusCode;
    // The mapping is not one to one: a timeout becomes UnknownError, and an existing file counts
    // as a failed save. The value 77 is no listed code and shows the fallback.
    const std::pair<F, A> cases[] = {
        {F::Success, A::Success},
        {F::UnknownError, A::UnknownError},
        {F::Timeout, A::UnknownError},
        {F::FileSaveFailed, A::ResourceSaveFailed},
        {F::NoSpaceOnDisk, A::NoSpaceOnDisk},
        {F::FileAlreadyExist, A::ResourceSaveFailed},
        {F::BadWebRequest, A::BadWebRequest},
        {F::WebRequestCanceled, A::WebRequestCanceled},
        {F::ServerError, A::ServerError},
        {static_cast<F>(77), A::UnknownError},
    };
    for (auto [from, to] : cases)
        EXPECT_EQ(AssetsRequestStatusCodes::AnalyzeFileDownloaderStatusCode(from), to) << static_cast<int>(from);
    EXPECT_EQ(AssetsRequestStatusCodes::GetMessage(402), "Already downloading the assets resource by another request.");
    EXPECT_EQ(AssetsRequestStatusCodes::GetMessage(3), "");
}

TEST(AssetsRequestStatusCodeTest, FinishedTransfersAreClassifiedByStatus) {
    using F = Web::FileDownloaderStatusCode;
    using platform::WebError;
    struct Case {
        WebError error;
        long status;
        F expected;
    };
    // Without a transfer error the status decides: 500 and 599 are server errors, while 600 is a
    // bad request again. A cancel or a disk error wins over a status of 200, and a connection
    // error depends on whether a status had arrived.
    const Case cases[] = {
        {WebError::None, 200, F::Success},
        {WebError::None, 204, F::Success},
        {WebError::None, 101, F::BadWebRequest},
        {WebError::None, 302, F::BadWebRequest},
        {WebError::None, 404, F::BadWebRequest},
        {WebError::None, 500, F::ServerError},
        {WebError::None, 599, F::ServerError},
        {WebError::None, 600, F::BadWebRequest},
        {WebError::Timeout, 0, F::Timeout},
        {WebError::Cancelled, 200, F::WebRequestCanceled},
        {WebError::Connection, 0, F::BadWebRequest},
        {WebError::Connection, 200, F::UnknownError},
        {WebError::NoSpace, 200, F::NoSpaceOnDisk},
        {WebError::WriteFailed, 200, F::FileSaveFailed},
        {WebError::FileExists, 0, F::FileAlreadyExist},
    };
    for (const Case& c : cases) {
        platform::FileDownloadResult r;
        r.error = c.error;
        r.status = c.status;
        EXPECT_EQ(Web::FileDownloaderStatusCodes::Classify(r), c.expected)
            << platform::WebErrorName(c.error) << " " << c.status;
    }
}

}  // namespace
}  // namespace Tessaril::Assets
