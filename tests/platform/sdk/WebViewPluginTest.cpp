/*
 * Shows web-page ads through a static plugin and checks the messages it sends back. A host page
 * holds a placeholder, a JSON content string names the file to put there, and the plugin answers
 * while engine frames run, so a test waits for a message before it looks at the view. Banners and
 * interstitials report to two receiver objects known by name, and rewarded ads to a listener
 * passed in the call.
 */
#include "platform/sdk/WebViewPlugin.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/RunVideoFrames.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/WebViewAdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path kWebViewCreatives = fs::path(DUNMERE_CONTENT_DIR) / "crosspromo" / "creatives";

// The managed side's receiver object: records every message it gets.
class WebViewRecordingReceiver : public Behaviour {
public:
    std::vector<std::pair<std::string, std::string>> messages;
    bool OnMessage(std::string_view message, std::string_view argument) override {
        // Copies both views into strings, since their text need not outlive the call.
        messages.emplace_back(message, argument);
        return true;
    }
};

class WebViewRecordingListener : public WebViewAdEventListner {
public:
    std::vector<std::pair<int, std::string>> events;
    void OnAdEventReceived(const std::string&, int eventId, const std::string& data) override {
        events.emplace_back(eventId, data);
    }
};

class WebViewPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        SandboxSettings::SetOverride(WebViewPlugin::kSection, {{"closeHeadless", false}});
        // The receivers must carry these names and exist before the first Show call, or the
        // answers would have nowhere to arrive.
        banners = &GameObject::Create(WebViewPlugin::kBannerReceiver).AddComponent<WebViewRecordingReceiver>();
        interstitials =
            &GameObject::Create(WebViewPlugin::kInterstitialReceiver).AddComponent<WebViewRecordingReceiver>();
    }
    bool RunUntil(const std::function<bool()>& done) { return test::RunVideoFramesUntil(ctx, done); }
    static std::string Content(const fs::path& file) {
        // Going through the JSON library escapes the path, so backslashes or quotes in it do not
        // break the content.
        return nlohmann::json{{WebViewPlugin::kPlaceholder, file.string()}}.dump();
    }
    // Writes to one fixed name in the test's own folder, so a second call replaces the first page.
    // The stream is a temporary, so the file is closed before the path is returned.
    fs::path Page(const std::string& text) {
        fs::path page = dir.path() / "page.html";
        std::ofstream(page) << text;
        return page;
    }

    EngineContext ctx;
    test::TempDir dir;
    WebViewRecordingReceiver* banners = nullptr;
    WebViewRecordingReceiver* interstitials = nullptr;
};

struct BadCreativeCase {
    const char* name;
    const char* page;     // the host page's text
    const char* content;  // "video": the shipped video; "garbage": a file that is not one; else a display content
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class WebViewBadCreativeTest : public WebViewPluginTest, public ::testing::WithParamInterface<BadCreativeCase> {};

TEST_P(WebViewBadCreativeTest, FailsToShowAndDrawsNothing) {
    const BadCreativeCase& c = GetParam();
    const fs::path garbage = dir.path() / "garbage.mp4";
    std::ofstream(garbage, std::ios::binary) << std::string(2048, '\x07');
    const std::string content = std::string(c.content) == "video" ? Content(kWebViewCreatives / "harbour_square.mp4")
                                : std::string(c.content) == "garbage" ? Content(garbage)
                                                                      : std::string(c.content);
    WebViewPlugin::ShowInterstitial("ad-1", Page(c.page).string(), content);
    bool everDrawn = false;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled on each poll, before the message check, so a view still present when the failure
        // arrives, or seen at an earlier poll, is noticed.
        everDrawn = everDrawn || WebViewPlugin::FullScreenView().get() != nullptr;
        return !interstitials->messages.empty();
    }));
    // Gives a duplicate failure message time to arrive before the count is checked.
    ctx.RunSeconds(0.2f);
    ASSERT_EQ(interstitials->messages.size(), 1u);
    EXPECT_EQ(interstitials->messages[0], (std::pair<std::string, std::string>{"OnAdFailedToShow", "ad-1"}));
    EXPECT_FALSE(everDrawn);
    EXPECT_TRUE(WebViewPlugin::FullScreenId().empty());
}

// Each case breaks one link: a page without the placeholder, JSON that names another key, text
// that is not JSON, a path to no file, and a file that exists but holds no video.
INSTANTIATE_TEST_SUITE_P(
    BadInput, WebViewBadCreativeTest,
    ::testing::Values(BadCreativeCase{"no_placeholder", "<html><body><img src=\"x.png\"></body></html>", "video"},
                      BadCreativeCase{"content_not_named", "<img src=\"$asset_path_0$\">", "{\"other\": 1}"},
                      BadCreativeCase{"content_not_json", "<img src=\"$asset_path_0$\">", "not json"},
                      BadCreativeCase{"content_missing", "<img src=\"$asset_path_0$\">",
                                      "{\"$asset_path_0$\": \"/nowhere/at/all.mp4\"}"},
                      BadCreativeCase{"does_not_decode", "<video src=\"$asset_path_0$\"></video>", "garbage"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebViewPluginTest, RewardedGrantsOnlyWhenClosedAfterTheCreativesDuration) {
    // The first round closes the ad soon after it is shown, the second after the full duration.
    // Both use the id "rw", so the first view must be gone before the second round starts.
    for (const bool watch : {false, true}) {
        auto listener = std::make_shared<WebViewRecordingListener>();
        WebViewPlugin::ShowRewarded("rw", (kWebViewCreatives / "video_page.html").string(),
                                    Content(kWebViewCreatives / "quarry_square.mp4"), listener);
        ASSERT_TRUE(RunUntil([&] { return !listener->events.empty(); }));
        EXPECT_EQ(listener->events[0], (std::pair<int, std::string>{static_cast<int>(WebViewAdEvent::Shown), "true"}));
        GameObject* view = WebViewPlugin::FullScreenView().get();
        ASSERT_NE(view, nullptr);
        auto* overlay = view->GetComponent<WebViewAdOverlay>();
        if (watch) {
            // The creative lasts 3 s, and closing from here on carries the reward. In the
            // unwatched round hardly any time has passed, and the time left is rounded up to the
            // "3 s" expected below.
            ASSERT_TRUE(RunUntil([&] { return overlay->elapsed() >= 3.0; }));
        }
        EXPECT_EQ(overlay->countdownText(), watch ? "Reward granted: close the ad" : "Reward in 3 s");
        WebViewPlugin::CloseFullScreen();
        ASSERT_TRUE(RunUntil([&] { return listener->events.size() == 2; }));
        // The data of the Hidden event says whether the reward was earned.
        EXPECT_EQ(listener->events[1],
                  (std::pair<int, std::string>{static_cast<int>(WebViewAdEvent::Hidden), watch ? "true" : "false"}));
        ctx.RunFrame();
        EXPECT_EQ(WebViewPlugin::FullScreenView().get(), nullptr);
    }
}

TEST_F(WebViewPluginTest, ABannerIsAScreenWideStripAndAnotherBannerOverridesIt) {
    const std::string page = (kWebViewCreatives / "banner_container.html").string();
    WebViewPlugin::ShowBanner("b1", page, Content(kWebViewCreatives / "quarry_banner_320x50.png"));
    ASSERT_TRUE(RunUntil([&] { return !banners->messages.empty(); }));
    EXPECT_EQ(banners->messages[0], (std::pair<std::string, std::string>{"OnBannerShown", "b1"}));
    GameObject* view = WebViewPlugin::BannerView().get();
    ASSERT_NE(view, nullptr);
    ctx.RunFrame();
    // The strip spans the canvas and keeps the 320 x 50 shape of the picture: a canvas 1280 units
    // wide gives a height of 200.
    const float width = view->GetComponent<Canvas>()->size().x;
    GameObject* strip = GameObject::Find("CrossPromoBanner/View/Strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->GetComponent<RectTransform>()->sizeDelta().y, width * 50.0f / 320.0f, 0.5f);

    WebViewPlugin::ClickBanner();
    WebViewPlugin::HideBanner();
    // Hiding does not unload b1, which is why showing b2 still reports it as overridden, before b2
    // itself is reported as shown.
    WebViewPlugin::ShowBanner("b2", page, Content(kWebViewCreatives / "quarry_banner_320x50.png"));
    ASSERT_TRUE(RunUntil([&] { return banners->messages.size() == 5; }));
    const std::vector<std::pair<std::string, std::string>> expected = {{"OnBannerShown", "b1"},
                                                                       {"OnBannerClicked", "b1"},
                                                                       {"OnBannerHidden", "b1"},
                                                                       {"OnBannerOverriden", "b1"},
                                                                       {"OnBannerShown", "b2"}};
    EXPECT_EQ(banners->messages, expected);
    // Takes no id and acts on the current banner, so the message must name b2.
    WebViewPlugin::UnloadBanner();
    ASSERT_TRUE(RunUntil([&] { return banners->messages.size() == 6; }));
    EXPECT_EQ(banners->messages.back(), (std::pair<std::string, std::string>{"OnBannerUnloaded", "b2"}));
}

}  // namespace
}  // namespace platform
