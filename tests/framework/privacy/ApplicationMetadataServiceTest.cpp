// Policy links by device language, and the metadata node's upgrade.
#include <gtest/gtest.h>

#include "PrivacyTestSupport.h"
#include "framework/privacy/ApplicationMetadataService.h"
#include "platform/sdk/SystemLocale.h"
#include "support/TempDir.h"

namespace Tessaril::Privacy::test {
namespace {

using ApplicationMetadata::ApplicationMetadataConfigNode;
using ApplicationMetadata::ApplicationMetadataService;
using ApplicationMetadata::IApplicationMetadataService;

class ApplicationMetadataServiceTest : public ::testing::Test {
protected:
    platform::test::TempDir dir;
};

// Traced for "pt_BR": the language "pt" matches the second entry, whose policy link is used. Its
// terms link is empty, so that one link comes from the node. The fallback is decided per link, not
// per entry.
TEST_F(ApplicationMetadataServiceTest, LinksFollowTheDeviceLanguage) {
    // The order matters. "DE" and "de" both match a German device, and the first of them has to
    // win, so the links of the third entry must not turn up in any result.
    const nlohmann::json entries = {
        {{"isoLanguageCode", "DE"},
         {"privacyPolicyUrl", "https://h.games/de/pp"},
         {"termsOfServiceUrl", "https://h.games/de/tos"}},
        {{"isoLanguageCode", "pt"}, {"privacyPolicyUrl", "https://h.games/pt/pp"}, {"termsOfServiceUrl", ""}},
        {{"isoLanguageCode", "de"}, {"privacyPolicyUrl", "https://h.games/de2/pp"}, {"termsOfServiceUrl", "x"}}};
    struct Case {
        // An empty optional means that the device reports no locale at all, which differs from a
        // locale without an entry.
        std::optional<std::string> locale;
        bool withEntries;
        std::string policy, terms;
    };
    const Case cases[] = {
        {"de_AT.UTF-8", true, "https://h.games/de/pp", "https://h.games/de/tos"},  // case ignored, first match wins
        {"fr_FR.UTF-8", true, "https://h.games/pp", "https://h.games/tos"},        // no entry: the node's links
        {"de_DE.UTF-8", false, "https://h.games/pp", "https://h.games/tos"},       // no entries at all
        {std::nullopt, true, "https://h.games/pp", "https://h.games/tos"},         // no locale: invariant culture
        {"pt_BR", true, "https://h.games/pt/pp", "https://h.games/tos"},           // an empty link falls back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.value_or("(none)") + (c.withEntries ? " with entries" : ""));
        // Each row starts its own host in its own folder, so no row sees data left by another.
        platform::test::TempDir caseDir;
        nlohmann::json doc = {
            {"core_applicationMetadata",
             {{"privacyPolicyUrl", "https://h.games/pp"}, {"termsOfServiceUrl", "https://h.games/tos"}}}};
        // Without entries the key is left out altogether and not written as an empty list, so the
        // row covers a node that lacks the field.
        if (c.withEntries) doc["core_applicationMetadata"]["localizedUrls"] = entries;
        Launch launch(caseDir.path(), doc, Sandbox());
        // The device locale has to be set before the links are asked for, since it decides which
        // entry is used.
        platform::SystemLocaleProvider::Initialize(c.locale);
        launch.Start();
        auto* metadata = Core::GetService<IApplicationMetadataService>();
        ASSERT_NE(metadata, nullptr);
        EXPECT_EQ(metadata->GetPrivacyPolicyUrl(), c.policy);
        EXPECT_EQ(metadata->GetTermsOfServiceUrl(), c.terms);
        // The store identifier is the same in every row: it depends neither on the locale nor on
        // the entries.
        EXPECT_EQ(metadata->StoreApplicationIdentifier(), "com.halvane.dunmere");
    }
}

// A stored endpoint equal to the former default is replaced by the current default and the node
// reports a changed version. A custom endpoint stays as it is and the version counts as unchanged.
TEST_F(ApplicationMetadataServiceTest, FormerAttributionEndpointIsUpgraded) {
    const std::pair<std::string, bool> cases[] = {
        {ApplicationMetadataConfigNode::FormerAdvertisingAttributionReportEndpoint, true},
        {"https://attribution.example.org/custom", false},
    };
    for (const auto& [stored, upgraded] : cases) {
        SCOPED_TRACE(stored);
        platform::test::TempDir caseDir;
        Launch launch(caseDir.path(),
                      {{"core_applicationMetadata", {{"advertisingAttributionReportEndpoint", stored}}}}, Sandbox());
        launch.Start();
        // The configuration node is read through the concrete service class, hence the cast from
        // the interface. A null result means that another implementation is registered.
        auto* service = dynamic_cast<ApplicationMetadataService*>(Core::GetService<IApplicationMetadataService>());
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->configNode()->VersionChanged(), upgraded);
        EXPECT_EQ(service->configNode()->advertisingAttributionReportEndpoint,
                  upgraded ? ApplicationMetadataConfigNode::DefaultAdvertisingAttributionReportEndpoint : stored);
    }
}

// The shipped document has the consent arrangement the kit relies on and real links in two or more languages.
TEST(ShippedConfiguration, HasTheConsentAndMetadataNodes) {
    // No host is started here. The configuration is read straight from the shipped resources, so
    // the engine context and the resource root are set up by hand.
    platform::EngineContext context;
    platform::Debug::SetPrintToStderr(false);
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    // Drops a configuration cached by an earlier test in the same process; otherwise LoadConfig()
    // could return that one and not the shipped document.
    ConfigTools::ResetConfigCache();
    Config& config = *ConfigTools::LoadConfig();
    auto consent = config.GetDeserializedPropertyTree<ConsentConfigNode>(ConsentConfigNode::ConfigKey);
    // Fatal, because the list is dereferenced right below.
    ASSERT_TRUE(consent->consentTypeViewConfigurations);
    // Gathers the flags of entries that both ask automatically and use the policy view. The two
    // required types may therefore sit in one entry or be spread over several.
    ConsentType automaticByPopup = ConsentType::None;
    for (const auto& c : *consent->consentTypeViewConfigurations)
        if (c.askForConsentAutomatically && c.consentViewTypeName == kPolicyView) automaticByPopup |= c.consentType;
    EXPECT_TRUE(HasFlag(automaticByPopup, ConsentType::PrivacyPolicy | ConsentType::Analytics));
    EXPECT_EQ(consent->consentStatusDataTypeName, kKeyValueStore);

    auto metadata =
        config.GetDeserializedPropertyTree<ApplicationMetadataConfigNode>(ApplicationMetadataConfigNode::ConfigKey);
    EXPECT_EQ(metadata->privacyPolicyUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(metadata->termsOfServiceUrl.rfind("https://", 0), 0u);
    EXPECT_GE(metadata->localizedUrls.size(), 2u);
    EXPECT_TRUE(config.ContainsKey("core.default_pp_screen"));
}

}  // namespace
}  // namespace Tessaril::Privacy::test
