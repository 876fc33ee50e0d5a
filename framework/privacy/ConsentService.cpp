/*
 * Turns the consent configuration into an ordered list of views, shows those that a request needs
 * one after another, and applies their answers together. Initialize builds the controller and the
 * view list before it starts the automatic request. A request waits for the status sources, takes
 * a snapshot of the statuses, and walks its views through ShowNext, which calls itself from each
 * answer. ApplyStates then compares the collected answers with the snapshot, writes and announces
 * the differences, and saves once. The management view skips the walk but ends in the same
 * ApplyStates.
 */
#include "framework/privacy/ConsentService.h"

#include <algorithm>
#include <exception>

#include "framework/core/Log.h"
#include "framework/privacy/FrameworkConfig.h"
#include "framework/privacy/PrivacyTypes.h"

namespace Tessaril::Privacy {

namespace {

constexpr const char* kServiceName = "ConsentService";
constexpr const char* kNodeName = "ConsentConfigNode";

// Returns the index of the first entry of ConsentPriority contained in the mask, so a lower number
// is shown earlier. Analytics with AdvertisingIdentifier (2 + 8 = 10) gives 1, because Analytics
// is at index 1. A mask with none of the types gives 5, the array's size, and sorts last.
std::size_t PriorityOf(ConsentType types) {
    for (std::size_t i = 0; i < ConsentService::ConsentPriority.size(); ++i)
        if (HasFlag(types, ConsentService::ConsentPriority[i])) return i;
    return ConsentService::ConsentPriority.size();
}

}  // namespace

// State of one AskForConsentAsync call, shared by the continuations that carry it from view to
// view. Each call has its own, so two running requests do not mix their answers.
struct ConsentService::Request {
    // Weak: the service owns what the request waits on (the controller's sources), so a strong reference here
    // would keep both alive forever when the wait never ends.
    std::weak_ptr<ConsentService> service;
    ConsentType type = ConsentType::None;
    // Statuses read once the sources were ready; ApplyStates measures changes against these.
    Statuses remembered;
    // Views to show, in order. Holding them here lets a running request continue after
    // Deinitialize clears the service's list.
    std::vector<std::shared_ptr<ConsentViewInfo>> entries;
    // Index of the next view in entries; when it reaches the size, the answers are applied.
    std::size_t next = 0;
    // Answers gathered so far. They reach the store only after the last view has answered.
    std::vector<ConsentState> collected;
    platform::TaskCompletionSource<ConsentViewResult> completion;
};

// The loops that split a mask run over these values, so the states handed to views come in
// declaration order, not in ConsentPriority order.
ConsentService::ConsentService() : consentTypeValues_(std::begin(kSingleConsentTypes), std::end(kSingleConsentTypes)) {}

ConsentService::~ConsentService() = default;

// The order matters: the automatic request at the end dereferences the node and the controller,
// and AskForConsentAsync checks the supported types that CreateViewsInfos fills in. Without a
// usable node it returns before SetIsInitialized, and the service has no controller.
void ConsentService::Initialize() {
    Config& config = FrameworkConfig();
    if (!config.ContainsKey(ConsentConfigNode::ConfigKey)) {
        Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", kNodeName, kServiceName);
        return;
    }
    configNode_ = config.GetDeserializedPropertyTree<ConsentConfigNode>(ConsentConfigNode::ConfigKey);
    if (!configNode_) return;  // a node of another type is cached under the key; Config logged it

    consentStatusController_ = std::make_unique<ConsentStatusController>(configNode_->consentStatusDataTypeName);
    // Passes platform-side changes on to the service's own listeners. The handler captures a raw
    // this, so the subscription is kept in controllerChanged_, which is declared last and
    // therefore destroyed before the event that the handler raises.
    controllerChanged_ = consentStatusController_->ConsentStatusChanged.Add(
        [this](ConsentType type, ConsentStatus status) { consentStatusChanged_(type, status); });
    CreateViewsInfos();
    SetIsInitialized(true);
    AskForConsentAutomatically();
}

// The controller and node stay, so statuses can still be read afterwards, while clearing the
// supported types makes AskForConsentAsync refuse any request other than None.
void ConsentService::Deinitialize() {
    consentViewsInfo_.clear();
    consentConfigurationView_.reset();
    supportedConsentTypes_ = ConsentType::None;
    controllerChanged_.Reset();
    SetIsInitialized(false);
}

// Returns the listed record for a view type, or a new one that is not yet in consentViewsInfo_;
// adding it is up to the caller. An empty or unregistered name gives null.
std::shared_ptr<ConsentService::ConsentViewInfo> ConsentService::GetOrCreateViewInfo(const std::string& viewTypeName) {
    if (viewTypeName.empty()) return nullptr;
    for (const auto& info : consentViewsInfo_)
        if (info->viewTypeName == viewTypeName) return info;
    if (!PrivacyTypes::Current().views.Contains(viewTypeName)) {
        Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", kServiceName, viewTypeName, kNodeName);
        return nullptr;
    }
    auto info = std::make_shared<ConsentViewInfo>();
    info->viewTypeName = viewTypeName;
    return info;
}

// Merges entries that name the same view: one for Analytics (2) and one for Profiling (4) become a
// single record with mask 6, shown once. Entries without a usable view are skipped and add nothing
// to the supported types.
void ConsentService::CreateViewsInfos() {
    if (configNode_->consentTypeViewConfigurations) {
        for (const auto& configuration : *configNode_->consentTypeViewConfigurations) {
            std::shared_ptr<ConsentViewInfo> info = GetOrCreateViewInfo(configuration.consentViewTypeName);
            if (!info) continue;
            // A record reused from an earlier entry is already listed; pushing it again would show
            // its view twice.
            if (std::find(consentViewsInfo_.begin(), consentViewsInfo_.end(), info) == consentViewsInfo_.end())
                consentViewsInfo_.push_back(info);
            info->consentTypes |= configuration.consentType;
            supportedConsentTypes_ |= configuration.consentType;
        }
    }
    // Sorting has to wait until the masks are complete, since a later entry can raise a view's
    // priority. Being stable, it keeps document order for views with equal priority.
    std::stable_sort(consentViewsInfo_.begin(), consentViewsInfo_.end(), [](const auto& a, const auto& b) {
        return PriorityOf(a->consentTypes) < PriorityOf(b->consentTypes);
    });
    // Looked up but not added to the list, so ordinary requests show this view only if an entry
    // configures it as well.
    if (!configNode_->consentManagementViewTypeName.empty())
        consentConfigurationView_ = GetOrCreateViewInfo(configNode_->consentManagementViewTypeName);
}

std::vector<std::string> ConsentService::ViewOrder() const {
    std::vector<std::string> names;
    for (const auto& info : consentViewsInfo_) names.push_back(info->viewTypeName);
    return names;
}

// A mask of several types has no single status, so it yields Unknown with a warning. None is
// rejected too, as it is not among the single types.
ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) {
    if (!IsSingleConsentType(consentType)) {
        Log::WarningFormat("{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                           kServiceName, "GetConsentStatus", "consentType");
        return ConsentStatus::Unknown;
    }
    return consentStatusController_ ? consentStatusController_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

// Splits the mask and sets each type on its own: 5 sets PrivacyPolicy (1) and Profiling (4). It
// does not itself raise consentStatusChanged_ or ask for a save, as ApplyStates does.
void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (!consentStatusController_) return;
    for (ConsentType single : consentTypeValues_)
        if (HasFlag(consentType, single)) consentStatusController_->SetConsentStatus(single, consentStatus);
}

void ConsentService::AskForConsentAutomatically() {
    Log::InfoFormat("{0} {1}", kServiceName, "AskForConsentAutomatically");
    ConsentType automatic = ConsentType::None;
    if (!configNode_->consentTypeViewConfigurations) {
        automatic = ConsentType::All;
    } else {
        for (const auto& configuration : *configNode_->consentTypeViewConfigurations)
            if (configuration.askForConsentAutomatically && !configuration.consentViewTypeName.empty())
                automatic |= configuration.consentType;
    }
    std::weak_ptr<ConsentService> weak = weak_from_this();
    // Statuses are checked after the wait, because a source that is not ready may not have its
    // stored answers yet.
    consentStatusController_->WaitForInitialization().Then([weak, automatic](const std::monostate&) {
        std::shared_ptr<ConsentService> self = weak.lock();
        if (!self) return;
        // Keeps only the automatic types still Unknown. With 7 automatic and Analytics (2) already
        // Granted, 5 is asked.
        ConsentType ask = ConsentType::None;
        for (ConsentType single : self->consentTypeValues_)
            if (HasFlag(automatic, single) && self->GetConsentStatus(single) == ConsentStatus::Unknown) ask |= single;
        if (ask != ConsentType::None) self->AskForConsentAsync(ask);
    });
}

// Reads the status of each single type into a map, the baseline that ApplyStates compares answers
// with.
ConsentService::Statuses ConsentService::CurrentStatuses() {
    Statuses statuses;
    for (ConsentType single : consentTypeValues_) statuses[single] = GetConsentStatus(single);
    return statuses;
}

std::vector<ConsentState> ConsentService::StatesOf(ConsentType types) {
    std::vector<ConsentState> states;
    for (ConsentType single : consentTypeValues_)
        if (HasFlag(types, single)) states.emplace_back(single, GetConsentStatus(single));
    return states;
}

platform::Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
    // One unsupported type rejects the whole request before any view is shown. With 3 supported
    // and 6 requested, 6 & ~3 leaves 4, so the call fails although Analytics alone would pass.
    if ((consentType & ~supportedConsentTypes_) != ConsentType::None) {
        Log::ErrorFormat(
            "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure consent "
            "views for missing types in '{4}'.",
            kServiceName, "AskForConsentAsync", ToString(consentType), ToString(supportedConsentTypes_), kNodeName);
        return platform::Task<ConsentViewResult>::FromResult(
            ConsentViewResult::FromError("Unable to ask for consent. Unsupported consent type."));
    }
    // Only None gets here without a controller: there is nothing to ask.
    if (!consentStatusController_) return platform::Task<ConsentViewResult>::FromResult(ConsentViewResult());

    auto request = std::make_shared<Request>();
    request->service = weak_from_this();
    request->type = consentType;
    platform::Task<ConsentViewResult> result = request->completion.task();
    consentStatusController_->WaitForInitialization().Then([request](const std::monostate&) {
        std::shared_ptr<ConsentService> service = request->service.lock();
        if (!service) return;
        request->remembered = service->CurrentStatuses();
        // The list is already in priority order, so the entries are too. Sharing one type is
        // enough to select a view. A request for None selects nothing and completes with an empty
        // list of answers.
        for (const auto& info : service->consentViewsInfo_)
            if (Overlaps(info->consentTypes, request->type)) request->entries.push_back(info);
        service->ShowNext(request);
    });
    return result;
}

// Shows one view and returns; its answer calls ShowNext again for the following one. A failing
// view ends the request at once, so nothing collected so far is applied.
void ConsentService::ShowNext(std::shared_ptr<Request> request) {
    if (request->next >= request->entries.size()) {
        // The caller is answered only after the save has finished, and gets the collected states
        // whether or not it succeeded.
        ApplyStates(request->collected, request->remembered).Then([request](const bool&) {
            request->completion.SetResult(ConsentViewResult(request->collected));
        });
        return;
    }
    // Advances before showing, so the call made from this view's answer picks the next entry.
    std::shared_ptr<ConsentViewInfo> info = request->entries[request->next++];
    const std::string typesText = ToString(info->consentTypes);
    Log::InfoFormat("{0} {1} for type {2} using view {3}.", kServiceName, "AskForConsentAsync", typesText,
                    info->viewTypeName);

    std::shared_ptr<IConsentView> view;
    try {
        view = PrivacyTypes::Current().views.Create(info->viewTypeName);
    } catch (const std::exception& error) {
        Log::Error(error.what());
    }
    // The view must support every type configured for it, not just the requested ones: supporting
    // 2 when configured for 6 fails, since 2 & 6 is not 6. A view that could not be created ends
    // here as well.
    if (!view || !HasFlag(view->SupportedConsentTypes(), info->consentTypes)) {
        Log::ErrorFormat(
            "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
            "configuration in '{5}'.",
            kServiceName, "AskForConsentAsync", info->viewTypeName, typesText, ToString(request->type), kNodeName);
        request->completion.SetResult(
            ConsentViewResult::FromError("Configuration error. Invalid consent type for view."));
        return;
    }

    // The view receives the states of its whole mask, even those the request did not name.
    // Capturing the view keeps it alive until it answers.
    view->Show(StatesOf(info->consentTypes)).Then([request, view, info, typesText](const ConsentViewResult& result) {
        std::string line = std::string(kServiceName) + " AskForConsentAsync for type " + typesText + " using view " +
                           info->viewTypeName + " returned";
        if (result.HasError() || !result.ConsentsStates()) {
            line += " an error: '" + result.Error() + "'.";
            Log::Info(line);
            // Answers of earlier views in this request are dropped with it.
            request->completion.SetResult(result);
            return;
        }
        line += ":";
        for (const ConsentState& state : *result.ConsentsStates())
            line += "\n" + ToString(state.ConsentType()) + " : " + ToString(state.ConsentStatus());
        Log::Info(line);
        request->collected.insert(request->collected.end(), result.ConsentsStates()->begin(),
                                  result.ConsentsStates()->end());
        if (std::shared_ptr<ConsentService> service = request->service.lock()) service->ShowNext(request);
    });
}

// Takes remembered by value so that it can update its copy while looping. A type missing from it
// counts as Unknown.
platform::Task<bool> ConsentService::ApplyStates(const std::vector<ConsentState>& states, Statuses remembered) {
    bool changed = false;
    for (const ConsentState& state : states) {
        auto it = remembered.find(state.ConsentType());
        ConsentStatus before = it == remembered.end() ? ConsentStatus::Unknown : it->second;
        if (state.ConsentStatus() == before) continue;
        Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", kServiceName, "ApplyStates",
                        ToString(state.ConsentType()), ToString(before), ToString(state.ConsentStatus()));
        // Written before the event is raised, so that a listener reading the status back asks a
        // source that has already been given the new value.
        if (consentStatusController_)
            consentStatusController_->SetConsentStatus(state.ConsentType(), state.ConsentStatus());
        // A type answered twice in one request changes once.
        remembered[state.ConsentType()] = state.ConsentStatus();
        changed = true;
        consentStatusChanged_(state.ConsentType(), state.ConsentStatus());
    }
    if (!changed || !consentStatusController_) return platform::Task<bool>::FromResult(true);
    // Saves once for the whole batch, after the listeners have been told. A failed save is logged
    // and does not undo the changes.
    platform::Task<bool> saved = consentStatusController_->SaveConsentStatuses();
    saved.Then([](const bool& ok) {
        if (!ok) Log::WarningFormat("{0} could not save the consent statuses.", kServiceName);
    });
    return saved;
}

platform::Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
    if (!consentConfigurationView_)
        return platform::Task<ConsentViewResult>::FromResult(
            ConsentViewResult::FromError("Configuration consent view is not configured."));
    std::shared_ptr<IConsentView> view;
    try {
        view = PrivacyTypes::Current().views.Create(consentConfigurationView_->viewTypeName);
    } catch (const std::exception& error) {
        Log::Error(error.what());
    }
    if (!view)
        return platform::Task<ConsentViewResult>::FromResult(
            ConsentViewResult::FromError("Configuration consent view is not configured."));

    std::weak_ptr<ConsentService> weak = weak_from_this();
    Statuses remembered = CurrentStatuses();
    platform::TaskCompletionSource<ConsentViewResult> completion;
    // Shows the states of all five types, whatever the entries configure, and keeps the view alive
    // through the capture. The copied completion source has to complete the task returned below.
    view->Show(StatesOf(ConsentType::All))
        .Then([weak, view, remembered, completion](const ConsentViewResult& result) mutable {
            std::shared_ptr<ConsentService> self = weak.lock();
            // Without usable answers, or once the service is gone, the result is passed to the
            // caller and nothing is applied.
            if (result.HasError() || !result.ConsentsStates() || !self) {
                completion.SetResult(result);
                return;
            }
            self->ApplyStates(*result.ConsentsStates(), remembered).Then([completion, result](const bool&) mutable {
                completion.SetResult(result);
            });
        });
    return completion.task();
}

}  // namespace Tessaril::Privacy
