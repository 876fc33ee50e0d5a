/*
 * Loads the application's metadata node at start and answers link requests from it. Initialize
 * fills the identifier and the node; each link getter then looks up the entry for the device
 * language and falls back to the node's own link. The language is looked up on each call, while
 * the node stays the one loaded by the last Initialize.
 */
#include "framework/privacy/ApplicationMetadataService.h"

#include <algorithm>
#include <cctype>

#include "framework/privacy/FrameworkConfig.h"
#include "platform/app/Application.h"
#include "platform/sdk/SystemLocale.h"

namespace Tessaril::ApplicationMetadata {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for negative char values, which bytes
               // above 0x7F can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

ApplicationMetadataService::ApplicationMetadataService() = default;
ApplicationMetadataService::~ApplicationMetadataService() = default;

void ApplicationMetadataService::Initialize() {
    applicationIdentifier_ = platform::Application::identifier();
    // The locale is read once at start; the host starts this service at application start.
    if (!platform::SystemLocaleProvider::IsInitialized()) platform::SystemLocaleProvider::Initialize();
    configNode_ = Privacy::FrameworkConfig().GetDeserializedPropertyTree<ApplicationMetadataConfigNode>(
        ApplicationMetadataConfigNode::ConfigKey);
    // Without a configured node a default one stands in, so both links come back empty.
    if (!configNode_) configNode_ = std::make_shared<ApplicationMetadataConfigNode>();
    SetIsInitialized(true);
}

// The node and the identifier are kept, so the getters go on answering after this.
void ApplicationMetadataService::Deinitialize() { SetIsInitialized(false); }

const LocalizedPrivacyPolicyUrls* ApplicationMetadataService::LocalizedEntry() const {
    if (!configNode_ || configNode_->localizedUrls.empty()) return nullptr;
    std::string language = platform::SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName();
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // List order decides between duplicates: with two entries "fr" and "FR", the first is used.
    // The pointer returned refers into the node, so it must not outlive it.
    for (const auto& entry : configNode_->localizedUrls)
        if (EqualsIgnoringCase(entry.isoLanguageCode, language)) return &entry;
    return nullptr;
}

// An entry that leaves a link empty falls back to the node's link: an empty link would open nothing.
std::string ApplicationMetadataService::GetPrivacyPolicyUrl() const {
    // Before Initialize there is no node, and the link is empty.
    if (!configNode_) return {};
    const LocalizedPrivacyPolicyUrls* entry = LocalizedEntry();
    return entry && !entry->privacyPolicyUrl.empty() ? entry->privacyPolicyUrl : configNode_->privacyPolicyUrl;
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl() const {
    if (!configNode_) return {};
    const LocalizedPrivacyPolicyUrls* entry = LocalizedEntry();
    // The fallback is per link: an entry with a privacy link but no terms link still supplies the
    // former.
    return entry && !entry->termsOfServiceUrl.empty() ? entry->termsOfServiceUrl : configNode_->termsOfServiceUrl;
}

}  // namespace Tessaril::ApplicationMetadata
