/*
 * Checks the sandbox attribution service: after initSDK and start, conversion data or an error
 * reaches the listener once a configured delay has passed. The settings are overridden first, then
 * simulated time is run to just before and just after the delay. Listeners are held weakly, so
 * whoever registers one must keep it alive until the answer. The last test covers the store link
 * and the additional data, which need neither start nor a listener.
 */
#include "platform/sdk/SandboxAttribution.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"

namespace platform {
namespace {

class AttributionListener : public SandboxAttribution::Listener {
public:
    std::vector<std::string> successes, failures;
    void onConversionDataSuccess(const std::string& data) override { successes.push_back(data); }
    void onConversionDataFail(const std::string& error) override { failures.push_back(error); }
};

class SandboxAttributionTest : public ::testing::Test {
protected:
    SandboxAttributionTest() { Debug::SetPrintToStderr(false); }
    // Overrides only the attribution section. It has to run before start so that the delay and the
    // outcome are known when the request begins.
    void Settings(nlohmann::json s) { SandboxSettings::SetOverride(SandboxAttribution::kSection, s); }
    EngineContext ctx;
    LogCapture log;
    // The fixture holds the strong reference that keeps this listener reachable for the whole
    // test.
    std::shared_ptr<AttributionListener> listener = std::make_shared<AttributionListener>();
};

TEST_F(SandboxAttributionTest, ConversionDataArrivesOnceAfterStart) {
    Settings(
        {{"conversionDelaySeconds", 1.0}, {"conversionData", {{"af_status", "Non-organic"}, {"media_source", "m"}}}});
    auto& sdk = SandboxAttribution::getInstance();
    // Starting too early only warns. It must not use up the one real start, which follows initSDK.
    sdk.start();
    EXPECT_TRUE(log.Contains(LogType::Warning, "start() before initSDK()"));
    sdk.initSDK("key", "app", listener);
    sdk.start();
    sdk.start();  // a second start changes nothing
    // 0.9 s is short of the 1 s delay and 1.1 s is past it, so the answer must fall in the second
    // run.
    ctx.RunSeconds(0.9f);
    EXPECT_TRUE(listener->successes.empty());
    ctx.RunSeconds(0.2f);
    ASSERT_EQ(listener->successes.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(listener->successes[0])["media_source"], "m");
    // Two more seconds leave time for a duplicate from the repeated start; the count must stay at
    // 1.
    ctx.RunSeconds(2.0f);
    EXPECT_EQ(listener->successes.size(), 1u);
}

TEST_F(SandboxAttributionTest, BadKeyErrorsAndGoneListeners) {
    Settings({{"conversionDelaySeconds", 0.1}});
    SandboxAttribution::getInstance().initSDK("", "app", listener);
    SandboxAttribution::getInstance().start();
    // Five times the configured delay, so the empty success list means that nothing was sent and
    // not that it is still due.
    ctx.RunSeconds(0.5f);
    EXPECT_TRUE(log.Contains(LogType::Error, "no dev key"));
    EXPECT_TRUE(listener->successes.empty());
    {
        // A fresh context keeps the refused empty key above from affecting this case.
        EngineContext caseCtx;
        // A conversionError turns the answer into a failure, and its text reaches the listener
        // unchanged.
        Settings({{"conversionDelaySeconds", 0.1}, {"conversionError", "timeout from server"}});
        auto failing = std::make_shared<AttributionListener>();
        SandboxAttribution::getInstance().initSDK("k", "app", failing);
        SandboxAttribution::getInstance().start();
        caseCtx.RunSeconds(0.2f);
        EXPECT_EQ(failing->failures, std::vector<std::string>{"timeout from server"});
    }
    {
        EngineContext caseCtx;
        Settings({{"conversionDelaySeconds", 0.1}});
        auto gone = std::make_shared<AttributionListener>();
        SandboxAttribution::getInstance().initSDK("k", "app", gone);
        SandboxAttribution::getInstance().start();
        // Released after start but before the delay ends, so the listener disappears while an
        // answer is pending.
        gone.reset();
        caseCtx.RunSeconds(0.2f);  // held weakly: nobody to call, nothing breaks
        auto rows = caseCtx.Get<AnalyticsRecorder>().Rows(SandboxAttribution::kSink, "onConversionDataSuccess");
        ASSERT_EQ(rows.size(), 1u);
        // The answer is still recorded without a listener, marked as not delivered.
        EXPECT_EQ(rows[0].params["delivered"], false);
    }
}

TEST_F(SandboxAttributionTest, StoreLinksKeepOnlySafeCharacters) {
    // The '&', '=' and space are removed, so "spring&x=1 2" becomes "springx12". Left in, the '&'
    // would end the referrer value and begin another query parameter.
    SandboxAttribution::getInstance().attributeAndOpenStore("com.other.game", "spring&x=1 2", {});
    // Must stop the test on an empty list, because back() is undefined there.
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "market://details?id=com.other.game&referrer=af_campaign_springx12");
    SandboxAttribution::getInstance().setAdditionalData({{"mediation", "AL"}});
    EXPECT_EQ(SandboxAttribution::getInstance().additionalData().at("mediation"), "AL");
}

}  // namespace
}  // namespace platform
