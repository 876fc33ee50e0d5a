/*
 * Shows the native popup and turns its close message into a granted answer for every requested
 * type. A request claims the context's single pending slot, subscribes to the proxy object's
 * controller, gathers links and texts, and only then opens the popup, so the close message finds a
 * listener. The close handler frees the slot and completes the task that Show returned.
 */
#include "framework/privacy/PrivacyPolicyView.h"

#include <optional>
#include <string>

#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/localization/ILocalizationService.h"
#include "framework/privacy/FrameworkConfig.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/PrivacyPolicyViewController.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/NativePrivacyPopup.h"

namespace Tessaril::Privacy {

namespace {

// The popup pending in this engine context: views are made per request, so the guard against a second popup
// cannot live in a view.
struct PendingPopup {
    // An engaged optional is the guard itself: Show fills it, and the close handler empties it.
    std::optional<platform::TaskCompletionSource<ConsentViewResult>> taskCompletionSource;
    platform::Subscription popupClosed;
};

PendingPopup& Pending() { return platform::EngineContext::Current().Get<PendingPopup>(); }

struct Texts {
    std::string title, content, termsButton, policyButton, acknowledgeButton, cancelMessage;
};

// The values are matched to Texts by position, so this order must follow the struct's, where the
// terms button comes before the policy button.
Texts FixedTexts(const PrivacyPolicyViewConfigNode& node) {
    return {node.popupTitleText,
            node.popupContentText,
            node.termsOfServiceButtonLabelText,
            node.privacyPolicyButtonLabelText,
            node.acknowledgeButtonLabelText,
            node.cancelMessageText};
}

// Localized strings need both the service and useLocalizationModule. If the flag is set but the
// service is missing, an error is logged and the fixed texts are shown; with the flag off, the
// fixed texts are used silently.
Texts PopupTexts(const PrivacyPolicyViewConfigNode& node) {
    if (auto* localization = Core::GetService<Localization::ILocalizationService>()) {
        if (!node.useLocalizationModule) return FixedTexts(node);
        return {localization->GetString(node.popupTitleKey),
                localization->GetString(node.popupContentKey),
                localization->GetString(node.termsOfServiceButtonLabelKey),
                localization->GetString(node.privacyPolicyButtonLabelKey),
                localization->GetString(node.acknowledgeButtonLabelKey),
                localization->GetString(node.cancelMessageKey)};
    }
    if (node.useLocalizationModule) Log::Error(PrivacyPolicyView::NoLocalizationError);
    return FixedTexts(node);
}

}  // namespace

// Looks the state up with Find, and a null result counts as not pending.
bool PrivacyPolicyView::IsPending() {
    auto* pending = platform::EngineContext::Current().Find<PendingPopup>();
    return pending && pending->taskCompletionSource.has_value();
}

platform::Task<ConsentViewResult> PrivacyPolicyView::Show(const std::vector<ConsentState>& consentsStates) {
    PendingPopup& pending = Pending();
    if (pending.taskCompletionSource)
        return platform::Task<ConsentViewResult>::FromResult(ConsentViewResult::FromError(MultipleScreensError));
    pending.taskCompletionSource.emplace();
    // Taken now because the close handler moves the completion source out of the slot, which may
    // then be empty by the time Show returns.
    platform::Task<ConsentViewResult> result = pending.taskCompletionSource->task();

    // The proxy receives the native side's close message; it survives scene loads, so the answer is not lost.
    platform::GameObject* proxy = platform::GameObject::Find(ProxyObjectName);
    if (!proxy) {
        proxy = &platform::GameObject::Create(ProxyObjectName);
        platform::KeepAcrossLoads(*proxy);
    }
    auto* controller = proxy->GetComponent<PrivacyPolicyViewController>();
    if (!controller) controller = &proxy->AddComponent<PrivacyPolicyViewController>();

    std::vector<ConsentState> granted;
    // The incoming status is ignored: a request with PrivacyPolicy Unknown and Analytics Denied is
    // answered with both Granted.
    for (const ConsentState& state : consentsStates) granted.emplace_back(state.ConsentType(), ConsentStatus::Granted);
    platform::Ref<platform::GameObject> proxyRef(proxy);
    pending.popupClosed = controller->PopupClosed.Add([proxyRef, granted] {
        PendingPopup& current = Pending();
        current.popupClosed.Reset();
        if (platform::GameObject* object = proxyRef.get()) platform::Destroy(object);
        // Moving from an optional leaves it engaged, so the explicit reset is what frees the slot.
        // It comes before SetResult so that code reacting to the answer can already request
        // another popup.
        auto completion = std::move(current.taskCompletionSource);
        current.taskCompletionSource.reset();
        if (completion) completion->SetResult(ConsentViewResult(granted));
    });

    std::string termsUrl, policyUrl;
    if (auto* metadata = Core::GetService<ApplicationMetadata::IApplicationMetadataService>()) {
        policyUrl = metadata->GetPrivacyPolicyUrl();
        termsUrl = metadata->GetTermsOfServiceUrl();
    } else {
        Log::Warning("PrivacyPolicyView: there is no application metadata service; the popup has no links.");
    }

    std::shared_ptr<PrivacyPolicyViewConfigNode> node =
        FrameworkConfig().GetDeserializedPropertyTree<PrivacyPolicyViewConfigNode>(
            PrivacyPolicyViewConfigNode::ConfigKey);
    // Without a configured node the defaults of the class apply: the app pauses and localization
    // keys are preferred.
    if (!node) node = std::make_shared<PrivacyPolicyViewConfigNode>();
    platform::NativePrivacyPopup::ConfigureTosAndPrivacyPolicyPopup(node->pauseAppWhenDisplayingPopup);

    Texts texts = PopupTexts(*node);
    // All arguments are strings, so a swap would compile unnoticed; the terms link goes before the
    // policy link, like their buttons.
    platform::NativePrivacyPopup::ShowTosAndPrivacyPolicyPopup(texts.title, texts.content, texts.termsButton,
                                                               texts.policyButton, texts.acknowledgeButton, termsUrl,
                                                               policyUrl, texts.cancelMessage);
    return result;
}

}  // namespace Tessaril::Privacy
