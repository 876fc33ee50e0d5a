/*
 * Checks where the application keeps its files, which addresses it passes on, and how it announces
 * pause and quit. The path rules are tested as plain functions, with ScopedEnv steering the
 * environment they read. The other tests need a live EngineContext, because the settings belong to
 * the current context and end with it. Callbacks and listeners write into one shared list, so a
 * single comparison proves both their order and their number. Pause and quit are notified by hand
 * here, in place of a main loop.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/app/AppPaths.h"
#include "platform/app/ApplicationState.h"
#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable, which is a different case from setting it to an empty
    // string. The name is kept as a pointer and must outlive the object; the string literals used
    // here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because the pointer from getenv may not
        // survive a later setenv or unsetenv.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was unset before is removed again, not left behind as an empty one. Nested
    // scopes unwind in reverse order, so each puts back what it found.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppPathsTest, DataAndCacheFoldersFollowTheXdgVariables) {
    // Fixes the home folder, so the fallback paths come out the same on every machine.
    ScopedEnv home("HOME", "/home/tester");
    struct Case {
        const char* xdgData;
        const char* xdgCache;
        const char* data;
        const char* cache;
    };
    // An absolute XDG value gets the application's folder name appended, so /srv/data becomes
    // /srv/data/dunmere. Unset, empty and relative values all lead to the same folders under HOME.
    const Case cases[] = {
        {"/srv/data", "/srv/cache", "/srv/data/dunmere", "/srv/cache/dunmere"},
        {nullptr, nullptr, "/home/tester/.local/share/dunmere", "/home/tester/.cache/dunmere"},
        {"", "", "/home/tester/.local/share/dunmere", "/home/tester/.cache/dunmere"},
        // Relative values are invalid by the XDG rules and ignored.
        {"relative/data", "relative/cache", "/home/tester/.local/share/dunmere", "/home/tester/.cache/dunmere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgData ? c.xdgData : "(unset)");
        // Both overrides end with the loop pass, so each case starts from the original
        // environment.
        ScopedEnv data("XDG_DATA_HOME", c.xdgData);
        ScopedEnv cache("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(AppPaths::DefaultDataDirectory(), fs::path(c.data));
        EXPECT_EQ(AppPaths::DefaultCacheDirectory(), fs::path(c.cache));
    }
}

TEST(AppPathsTest, SafeRelativePaths) {
    // Dots are refused only as a whole path part: "..a/b.." passes because neither part is exactly
    // "." or "..".
    for (const char* ok : {"Core/config", "a", "Android/AndroidConfiguration", "a.b/c-d_e", "..a/b.."})
        EXPECT_TRUE(AppPaths::IsSafeRelativePath(ok)) << ok;
    // Besides absolute paths and dot parts, this refuses empty parts, as in "a//b" and "a/",
    // backslashes and control characters.
    for (const char* bad :
         {"", "/etc/passwd", "../x", "a/../../b", "a/..", ".", "./a", "a//b", "a/", "a\\..\\b", "a\nb", "a\tb"})
        EXPECT_FALSE(AppPaths::IsSafeRelativePath(bad)) << bad;
    // The length is given explicitly because a plain literal would end at the zero byte and be
    // tested as "a", which is accepted.
    EXPECT_FALSE(AppPaths::IsSafeRelativePath(std::string_view("a\0b", 3)));
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    // Printing is a process-wide switch that does not end with the context, so it has to be turned
    // back on here.
    void TearDown() override { Debug::SetPrintToStderr(true); }

    EngineContext ctx;
    test::TempDir dir;
};

TEST_F(ApplicationTest, ChosenDataFolderIsCreatedAndKeepsTheCacheWithIt) {
    EXPECT_FALSE(Application::HasDataDirectory());
    // Neither folder exists yet, so setting the path has to create the parent as well.
    const fs::path data = dir.path() / "nested" / "data";
    Application::SetDataDirectory(data);
    EXPECT_TRUE(Application::HasDataDirectory());
    EXPECT_EQ(Application::persistentDataPath(), data);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(Application::temporaryCachePath(), data / "cache");
    EXPECT_TRUE(fs::is_directory(data / "cache"));

    // A cache folder set explicitly takes precedence over the one inside the data folder.
    Application::SetCacheDirectory(dir.path() / "elsewhere");
    EXPECT_EQ(Application::temporaryCachePath(), dir.path() / "elsewhere");
}

TEST_F(ApplicationTest, TheDefaultDataFolderUsesTheUsersCacheFolder) {
    // The temporary path lives until the end of this statement, which is enough because setenv
    // copies the text.
    ScopedEnv data("XDG_DATA_HOME", (dir.path() / "xdg-data").c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (dir.path() / "xdg-cache").c_str());
    // A new context, made after the variables are set, starts with no folder chosen.
    EngineContext inner;
    Application::SetDataDirectory(AppPaths::DefaultDataDirectory());  // what the app does without --data-dir
    EXPECT_EQ(Application::persistentDataPath(), dir.path() / "xdg-data" / "dunmere");
    // The cache does not go to a "cache" subfolder this time: the default data folder is
    // recognised and paired with the user's own cache folder.
    EXPECT_EQ(Application::temporaryCachePath(), dir.path() / "xdg-cache" / "dunmere");
}

TEST_F(ApplicationTest, ContentAndIdentity) {
    // Until a content folder is set, the path is the one compiled in through the macro.
    EXPECT_EQ(Application::streamingAssetsPath(), fs::path(DUNMERE_CONTENT_DIR));
    Application::SetContentDirectory(dir.path());
    EXPECT_EQ(Application::contentDirectory(), dir.path());
    EXPECT_EQ(Application::identifier(), "com.halvane.dunmere");
    EXPECT_FALSE(Application::version().empty());
}

TEST_F(ApplicationTest, FrameRateAndSleepSettings) {
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(ctx.time().targetFrameRate, 60);
    // Zero is not kept as a rate; it reads back as -1.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);

    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::NeverSleep);
    Application::SetSleepTimeout(30);
    EXPECT_EQ(Application::sleepTimeout(), 30);
    // Positive timeouts are kept as given, while a negative number that is no known setting falls
    // back to the system's.
    Application::SetSleepTimeout(-7);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
}

TEST_F(ApplicationTest, OpenUrlAcceptsOnlyPlainWebStoreAndMailAddresses) {
    std::vector<std::string> handed;
    // Stands in for the system's opener and reports success, so the test sees exactly what would
    // be handed over.
    Application::State().urlOpener = [&](const std::string& url) {
        handed.push_back(url);
        return true;
    };
    const char* accepted[] = {"https://example.com/privacy", "http://example.com", "HTTPS://Example.com?q=1",
                              "market://details?id=com.halvane.other", "mailto:support@example.com"};
    // Covers missing and unlisted schemes, an empty host, blanks or line breaks inside the
    // address, and a character in front of the scheme.
    const char* refused[] = {"",
                             "example.com",
                             "javascript:alert(1)",
                             "file:///etc/passwd",
                             "https://",
                             "https:///path",
                             "https://example.com/a b",
                             "https://example.com/$(reboot)\n",
                             "-https://example.com",
                             "intent://x#Intent;end",
                             "ftp://example.com"};
    for (const char* url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // Capturing starts after the accepted addresses, so the count proves one warning for each
    // refused one.
    LogCapture log;
    for (const char* url : refused) EXPECT_FALSE(Application::OpenURL(url)) << url;
    EXPECT_EQ(log.Count(LogType::Warning), static_cast<int>(std::size(refused)));
    EXPECT_EQ(handed, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    EXPECT_EQ(Application::openedUrls(), handed);
}

TEST_F(ApplicationTest, HeadlessRunsRecordAddressesInsteadOfOpeningThem) {
    // No opener is installed here; the headless option alone makes the call succeed and record the
    // address.
    ASSERT_TRUE(ctx.options().headless);
    EXPECT_TRUE(Application::OpenURL("https://example.com/store"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.com/store"});
}

TEST_F(ApplicationTest, AFailingOpenerIsNotRecorded) {
    // A false from the opener becomes the result of OpenURL, and the address stays out of the
    // record.
    Application::State().urlOpener = [](const std::string&) { return false; };
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(Application::openedUrls().empty());
}

// Writes each callback as the name and the event, such as "a:pause". The list belongs to the test,
// and its pointer must be set before any notification because the callbacks use it unchecked.
struct Recorder : Behaviour {
    std::vector<std::string>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(name() + (paused ? ":pause" : ":resume")); }
    void OnApplicationQuit() override { calls->push_back(name() + ":quit"); }
};

TEST_F(ApplicationTest, PauseReachesActiveBehavioursOncePerChangeThenListeners) {
    std::vector<std::string> calls;
    auto& a = GameObject::Create("a").AddComponent<Recorder>();
    a.calls = &calls;
    a.SetName("a");
    GameObject& hiddenObject = GameObject::Create("hidden");
    auto& hidden = hiddenObject.AddComponent<Recorder>();
    hidden.calls = &calls;
    hidden.SetName("hidden");
    // Stays in the scene with its recorder attached, so its absence from the list shows that
    // inactive objects are passed over.
    hiddenObject.SetActive(false);
    Subscription sub =
        Application::pauseChanged().Add([&](bool p) { calls.push_back(p ? "event:pause" : "event:resume"); });

    Application::NotifyPause(false);  // not paused yet: nothing changes
    Application::NotifyPause(true);
    Application::NotifyPause(true);
    EXPECT_TRUE(Application::isPaused());
    Application::NotifyPause(false);
    // Four notifications make only two changes, so there are four entries, with the behaviour
    // ahead of the listener each time.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:pause", "event:pause", "a:resume", "event:resume"}));
}

TEST_F(ApplicationTest, QuitIsRequestedThenNotifiedOnce) {
    std::vector<std::string> calls;
    auto& a = GameObject::Create("a").AddComponent<Recorder>();
    a.calls = &calls;
    a.SetName("a");
    Subscription sub = Application::quitting().Add([&] { calls.push_back("event:quit"); });
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit(3);
    Application::Quit(5);  // the first request's code stands
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 3);
    EXPECT_TRUE(calls.empty()) << "quitting is announced by the main loop, not by the request";
    Application::NotifyQuit();
    Application::NotifyQuit();
    // The second notification adds nothing, so clean-up code in a quit handler runs once.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:quit", "event:quit"}));
}

TEST(ApplicationContextTest, SettingsDoNotLeakIntoTheNextContext) {
    {
        EngineContext ctx;
        Application::SetDataDirectory("/nonexistent/for/this/test");
        Application::Quit();
    }
    // Built only after the block above has destroyed the first context, so it would show any
    // setting kept outside the context.
    EngineContext ctx;
    EXPECT_FALSE(Application::HasDataDirectory());
    EXPECT_FALSE(Application::quitRequested());
}

}  // namespace
}  // namespace platform
