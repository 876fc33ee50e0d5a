// The advertisements service reads the device's advertising identifier through the sandbox bridge.
#include <gtest/gtest.h>

#include "PrivacyTestSupport.h"
#include "framework/privacy/AdvertisementsService.h"
#include "framework/privacy/PrivacyTypes.h"
#include "platform/sdk/AdvertisingIdBridge.h"
#include "support/TempDir.h"

namespace Tessaril::Privacy::test {
namespace {

using Advertisements::AdvertisingIdentifierStatusPtr;
using Advertisements::IAdvertisementsService;

// Tests build a Launch on a temporary folder, start it and talk to the service through
// Core::GetService. Tests that must change the registered providers build the Launch themselves,
// because Start() below returns one that is already running.
class AdvertisementsServiceTest : public ::testing::Test {
protected:
    // No consent node: the consent service asks nothing, so the bridge sees only this service's requests.
    std::unique_ptr<Launch> Start(const nlohmann::json& sandbox) {
        auto launch = std::make_unique<Launch>(dir.path(), Document(nullptr), sandbox);
        launch->Start();
        return launch;
    }
    platform::test::TempDir dir;
};

TEST_F(AdvertisementsServiceTest, ConcurrentRequestsShareOneNativeRequest) {
    auto launch = Start(Sandbox());
    auto* ads = Core::GetService<IAdvertisementsService>();
    ASSERT_NE(ads, nullptr);
    // The bridge is a process-wide singleton. Its request count is what tells a shared request
    // from a repeated one.
    auto& bridge = platform::AdvertisingIdBridge::getInstance();

    // No frame runs between the two calls, so the second arrives while the first is still
    // unanswered and joins it: two calls, one native request.
    auto first = ads->GetAdvertisingIdentifierStatusAsync();
    auto second = ads->GetAdvertisingIdentifierStatusAsync();
    EXPECT_EQ(bridge.requestCount(), 1);
    // Only the second task is waited for. The first must then be complete without any further
    // frames, since one answer serves both.
    ASSERT_TRUE(Completes(*launch, second));
    ASSERT_TRUE(first.IsCompleted());
    AdvertisingIdentifierStatusPtr status = first.Result();
    ASSERT_NE(status, nullptr);
    // This compares pointers, so both callers must hold the very same status object and not two
    // equal ones.
    EXPECT_EQ(status, second.Result()) << "both receive the same answer";
    EXPECT_TRUE(status->IsSupported());
    EXPECT_EQ(status->AdvertisingIdentifier(), bridge.deviceIdentifier());
    EXPECT_EQ(status->ErrorMessage(), "");

    // Once answered, the next call asks the device again.
    auto third = ads->GetAdvertisingIdentifierStatusAsync();
    // A pending task together with a count of 2 shows that the earlier answer is not kept for
    // later callers.
    EXPECT_FALSE(third.IsCompleted());
    EXPECT_EQ(bridge.requestCount(), 2);
    ASSERT_TRUE(Completes(*launch, third));
    EXPECT_EQ(third.Result()->AdvertisingIdentifier(), status->AdvertisingIdentifier());
}

TEST_F(AdvertisementsServiceTest, StatusCarriesWhatTheDeviceSays) {
    struct Case {
        const char* name;
        nlohmann::json identifier;  // the sandbox's advertisingIdentifier section
        // Picks the expected identifier: true means the bridge's kZeroIdentifier, false means an
        // empty string, as after a failed lookup.
        bool zeroIdentifier;
        std::string error;
    };
    const Case cases[] = {
        {"limit-ad-tracking is not part of the status", {{"limitAdTracking", true}}, true, ""},
        {"a failed lookup",
         {{"errorMessage", "Google Play services not available"}},
         false,
         "Google Play services not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps anything one launch stores from reaching the next.
        platform::test::TempDir caseDir;
        Launch launch(caseDir.path(), Document(nullptr), {{"advertisingIdentifier", c.identifier}});
        launch.Start();
        auto status = Core::GetService<IAdvertisementsService>()->GetAdvertisingIdentifierStatusAsync();
        ASSERT_TRUE(Completes(launch, status));
        // Support and success are separate things: a failed lookup still counts as supported, and
        // the failure shows in ErrorMessage() alone.
        EXPECT_TRUE(status.Result()->IsSupported());
        EXPECT_EQ(status.Result()->ErrorMessage(), c.error);
        EXPECT_EQ(status.Result()->AdvertisingIdentifier(),
                  c.zeroIdentifier ? platform::AdvertisingIdBridge::kZeroIdentifier : "");
    }
}

TEST_F(AdvertisementsServiceTest, WithoutAProviderTheServiceAnswersNone) {
    Launch launch(dir.path(), Document(nullptr), Sandbox());
    // Has to happen before Start(), because the provider is looked up while the services start;
    // the error is already in the log when Start() returns.
    PrivacyTypes::Current().advertisingIdentifierStatusProviders.Clear();
    launch.Start();
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Error,
                                    "Unable to create AdvertisingIdentifierStatusProvider. Implementation not found."));
    // With no provider there is nothing to wait for. The task is complete on return and carries
    // null, so callers must check the result before using it.
    auto status = Core::GetService<IAdvertisementsService>()->GetAdvertisingIdentifierStatusAsync();
    ASSERT_TRUE(status.IsCompleted());
    EXPECT_EQ(status.Result(), nullptr);
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Error,
                                    "Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status "
                                    "provider does not exist."));
}

TEST_F(AdvertisementsServiceTest, AProviderThatCannotBeCreatedIsLogged) {
    Launch launch(dir.path(), Document(nullptr), Sandbox());
    // A factory that throws stands in for a provider whose native part fails to load. The
    // exception must not leave Start(): the service turns it into a log entry that names the
    // registered type.
    PrivacyTypes::Current().advertisingIdentifierStatusProviders.Register(
        "Tests.BrokenProvider", []() -> std::shared_ptr<Advertisements::AdvertisingIdentifierStatusProvider> {
            throw std::runtime_error("no native library");
        });
    // The Android provider is taken out so that the broken one is picked.
    PrivacyTypes::Current().advertisingIdentifierStatusProviders.Remove(
        "Tessaril.Advertisements.AndroidAdvertisingIdentifierStatusProvider");
    launch.Start();
    EXPECT_TRUE(
        launch.log.Contains(platform::LogType::Error,
                            "Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of "
                            "type Tests.BrokenProvider."));
}

}  // namespace
}  // namespace Tessaril::Privacy::test
