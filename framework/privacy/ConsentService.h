#pragma once
// The consent service: knows for each consent type whether the player granted it, denied it or was not asked,
// asks through the configured views in priority order, stores the answers and announces every change. It reads
// the "consent" node when it starts and asks for the automatic types that are still Unknown right away.
//
// Requests are asynchronous and answer on the main thread. Two requests may run at once; the privacy-policy view
// itself refuses a second popup. The service must be owned by a shared_ptr (the host makes it so); a request
// still running when the service is destroyed never answers.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CoreService.h"
#include "framework/privacy/ConsentConfigNode.h"
#include "framework/privacy/ConsentStatusController.h"
#include "framework/privacy/IConsentService.h"

namespace Tessaril::Privacy {

class ConsentService : public CoreService, public IConsentService, public std::enable_shared_from_this<ConsentService> {
public:
    // The order in which views are shown: a view's place is that of the first of these types it asks for.
    static constexpr std::array<ConsentType, 5> ConsentPriority = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                                   ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                                   ConsentType::AdvertisingIdentifier};

    ConsentService();
    ~ConsentService() override;

    void Initialize() override;
    void Deinitialize() override;

    platform::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() override { return consentStatusChanged_; }
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    platform::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
    platform::Task<ConsentViewResult> OpenConsentManagementAsync() override;

    // OR of every configured type that has a view.
    ConsentType supportedConsentTypes() const { return supportedConsentTypes_; }
    // View type names in the order they are shown.
    std::vector<std::string> ViewOrder() const;
    bool HasController() const { return static_cast<bool>(consentStatusController_); }

private:
    struct ConsentViewInfo {
        std::string viewTypeName;
        ConsentType consentTypes = ConsentType::None;
    };
    using Statuses = std::map<ConsentType, ConsentStatus>;
    struct Request;

    void CreateViewsInfos();
    std::shared_ptr<ConsentViewInfo> GetOrCreateViewInfo(const std::string& viewTypeName);
    void AskForConsentAutomatically();
    Statuses CurrentStatuses();
    std::vector<ConsentState> StatesOf(ConsentType types);
    void ShowNext(std::shared_ptr<Request> request);
    // Applies the states that differ from `remembered`; completes with whether the store was saved (true when
    // nothing changed).
    platform::Task<bool> ApplyStates(const std::vector<ConsentState>& states, Statuses remembered);

    std::shared_ptr<ConsentConfigNode> configNode_;
    std::unique_ptr<ConsentStatusController> consentStatusController_;
    std::vector<ConsentType> consentTypeValues_;
    std::vector<std::shared_ptr<ConsentViewInfo>> consentViewsInfo_;
    ConsentType supportedConsentTypes_ = ConsentType::None;
    std::shared_ptr<ConsentViewInfo> consentConfigurationView_;
    platform::Event<ConsentType, ConsentStatus> consentStatusChanged_;
    platform::Subscription controllerChanged_;
};

}  // namespace Tessaril::Privacy
