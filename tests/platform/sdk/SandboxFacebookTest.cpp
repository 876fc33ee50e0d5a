/*
 * Checks that the sandbox Facebook SDK becomes initialized only after its configured delay, calls
 * back once, and refuses an empty application id. Each half runs in its own engine context, so the
 * refused attempt has no bearing on the second.
 */
#include "platform/sdk/SandboxFacebook.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"

namespace platform {
namespace {

TEST(SandboxFacebookTest, InitialisesOnceAfterItsDelayAndRefusesAnEmptyAppId) {
    Debug::SetPrintToStderr(false);
    {
        EngineContext ctx;
        LogCapture log;
        int completions = 0;
        SandboxFacebook::Init("", {}, [&] { ++completions; });
        // A full second passes so that a late completion would be noticed, not just a missing
        // immediate one.
        ctx.RunSeconds(1.0f);
        EXPECT_FALSE(SandboxFacebook::IsInitialized());
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(log.Contains(LogType::Error, "no application id"));
    }
    {
        EngineContext ctx;
        SandboxSettings::SetOverride(SandboxFacebook::kSection, {{"initDelaySeconds", 0.5}});
        int completions = 0;
        SandboxFacebook::Init("app", {}, [&] { ++completions; });
        // Issued while the first call is still pending. Both callbacks raise the same counter, so
        // a final value of 1 shows that only one of them ran.
        SandboxFacebook::Init("app", {}, [&] { ++completions; });
        ctx.RunSeconds(0.4f);
        EXPECT_FALSE(SandboxFacebook::IsInitialized());
        ctx.RunSeconds(0.2f);
        EXPECT_TRUE(SandboxFacebook::IsInitialized());
        EXPECT_EQ(completions, 1);
        auto rows = ctx.Get<AnalyticsRecorder>().Rows(SandboxFacebook::kSink, "Init");
        ASSERT_EQ(rows.size(), 2u);
        // The ignored call still leaves a row, marked so that it can be told from the one that
        // counted.
        EXPECT_EQ(rows[1].params["ignored"], true);
    }
}

}  // namespace
}  // namespace platform
