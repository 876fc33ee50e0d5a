/*
 * Runs the service's life and the two target chains. Initialize builds the source, targets and
 * controllers from the configuration and starts the source last; Deinitialize stops it first. Ads
 * reach the Execute methods through callbacks passed to the controllers, so a display comes back
 * here, moves its placement's queue on and then goes to the impression targets. isInitialized_
 * gates the ad queries, while running chains work on their own copies of the target lists.
 */
#include "framework/crosspromo/CrossPromoService.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/crosspromo/CrossPromoTypes.h"

namespace Tessaril::CrossPromo {

namespace {

// The initializer registers the service as a side effect of static initialization; the value
// itself carries nothing, and the constructor mentions it only to count as a use.
const bool crossPromoServiceRegistered = [] {
    CrossPromoService::RegisterIn(ServiceRegistry::Default());
    return true;
}();

// Runs the targets from `index` on until one answers true.
template <class Target, class Call>
void RunChainFrom(std::shared_ptr<std::vector<std::shared_ptr<Target>>> targets, std::size_t index, Call call,
                  std::shared_ptr<platform::TaskCompletionSource<bool>> done, const char* targetError,
                  const char* noTarget) {
    // The loop passes over targets that throw or give no valid task, and Then resumes after one
    // that declines. With A throwing, B answering false and C answering true, A is logged and
    // skipped, B's continuation restarts at index 2, and C completes done with true.
    for (; index < targets->size(); ++index) {
        platform::Task<bool> task;
        try {
            task = call(*(*targets)[index]);
        } catch (const std::exception& e) {
            Log::WarningFormat(targetError, e.what());
            continue;
        }
        if (!task.valid()) continue;
        // The continuation copies all it needs, the shared list included, because this call may
        // have returned before it runs. The two messages are kept as bare pointers, so they must
        // outlive the chain, as string literals do.
        task.Then([targets, index, call, done, targetError, noTarget](const bool& handled) {
            if (handled) {
                done->SetResult(true);
                return;
            }
            RunChainFrom(targets, index + 1, call, done, targetError, noTarget);
        });
        return;
    }
    // An empty list ends here too, as does one whose targets all failed or declined. done still
    // gets a result, so whoever waits on the task is answered.
    Log::Warning(noTarget);
    done->SetResult(false);
}

}  // namespace

CrossPromoService::CrossPromoService() : downloads_(std::make_shared<CrossPromo::AssetsDownloadManager>()) {
    (void)crossPromoServiceRegistered;
}

CrossPromoService::~CrossPromoService() { *alive_ = false; }

void CrossPromoService::RegisterIn(ServiceRegistry& registry) {
    registry.Register<CrossPromoService>(
        {.requiredServices = {"Tessaril.Assets.IAssetsService"},
         .initializeAfterServices = {"Tessaril.Privacy.IConsentService",
                                     "Tessaril.Advertisements.IAdvertisementsService",
                                     "Tessaril.ApplicationMetadata.IApplicationMetadataService"}});
}

void CrossPromoService::Initialize() {
    Config* config = Core::Config();
    std::shared_ptr<Config> loaded;
    // Core's configuration is preferred. Otherwise one is loaded here, and `loaded` has to stay in
    // scope because `config` is only a raw pointer to it.
    if (!config) {
        loaded = ConfigTools::LoadConfig();
        config = loaded.get();
    }
    config_ =
        config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigKey) : nullptr;
    // A default node stands in for a missing one, so the code below can read config_ without a
    // null check; its empty source name then ends the start.
    if (!config_) config_ = std::make_shared<CrossPromoConfigNode>();
    downloads_->MaximumActiveDownloads = std::max<int32_t>(1, config_->maximumConcurrentDownloads);

    if (config_->waterfallsSource.empty()) {
        Log::Error("Could not initialize Cross Promo service. The waterfall source is not set!");
        // config_ stays set after this return and the next, so GetAdUnitConfiguration still
        // answers while GetAd gives null.
        return;
    }
    CrossPromoTypes& types = CrossPromoTypes::Current();
    std::shared_ptr<IWaterfallsSource> source = types.waterfallsSources.Create(config_->waterfallsSource);
    if (!source) {
        Log::Error(
            "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
            "IWaterfallsSource!");
        return;
    }
    waterfallsSource_ = std::move(source);
    // Set before the targets and controllers are initialized, so Deinitialize takes its full path
    // even when one of the steps below throws.
    isInitialized_ = true;

    for (const std::string& name : types.impressionTargetNames)
        if (auto target = types.impressionTargets.Create(name)) {
            target->Initialize();
            impressionTargets_.push_back(std::move(target));
        }
    for (const std::string& name : types.clickTargetNames)
        if (auto target = types.clickTargets.Create(name)) {
            target->Initialize();
            clickTargets_.push_back(std::move(target));
        }
    // Highest Priority first. The stable sort keeps equal targets in the order of their names in
    // the type list: A, B and C with priorities 0, 10 and 0 run as B, A, C.
    std::stable_sort(impressionTargets_.begin(), impressionTargets_.end(),
                     [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
    std::stable_sort(clickTargets_.begin(), clickTargets_.end(),
                     [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });

    filter_.Initialize();
    // The callbacks below can outlive the service inside an ad. They hold alive_ weakly, so once
    // it has gone with the service, lock() fails and they answer false without touching `this`.
    std::weak_ptr<bool> alive = alive_;
    auto services = [&](const AdUnitConfiguration& configuration) {
        AdUnitControllerBase::Services s;
        s.filter = &filter_;
        s.downloads = downloads_;
        // This points into config_ and is no copy, so the node must live as long as the
        // controllers use it; Deinitialize stops them before it resets config_.
        s.configuration = &configuration;
        s.executeImpression = [this, alive](AdUnit unit, const DisplayedAdInfo& info) {
            if (!alive.lock()) return platform::Task<bool>::FromResult(false);
            return ExecuteImpression(unit, info);
        };
        s.executeClick = [this, alive](AdUnit unit, const DisplayedAdInfo& info) {
            if (!alive.lock()) return platform::Task<bool>::FromResult(false);
            return ExecuteClickAsync(unit, info);
        };
        return s;
    };
    embeddedSquareController_.SetServices(services(config_->embeddedSquareConfiguration));
    bannerController_.SetServices(services(config_->bannerConfiguration));
    interstitialController_.SetServices(services(config_->interstitialConfiguration));
    rewardedController_.SetServices(services(config_->rewardedConfiguration));
    embeddedSquareController_.Initialize();
    bannerController_.Initialize();
    interstitialController_.Initialize();
    rewardedController_.Initialize();

    // Started last, when each controller has its services and is initialized, because the source
    // may look controllers up and feed them from here on. An unknown unit gets null from the
    // callback, without the range error.
    waterfallsSource_->Initialize([this](AdUnit unit) -> IAdUnitController* { return ControllerOrNull(unit); });
}

void CrossPromoService::Deinitialize() {
    // The source stops before the controllers it feeds are torn down. After a refused start, or on
    // a second call, it is null and the flag is false, so only the downloads and the configuration
    // are cleared.
    if (waterfallsSource_) waterfallsSource_->Deinitialize();
    if (isInitialized_) {
        for (auto& t : impressionTargets_) t->Deinitialize();
        for (auto& t : clickTargets_) t->Deinitialize();
        impressionTargets_.clear();
        clickTargets_.clear();
        embeddedSquareController_.Deinitialize();
        bannerController_.Deinitialize();
        interstitialController_.Deinitialize();
        rewardedController_.Deinitialize();
        filter_.Deinitialize();
    }
    waterfallsSource_.reset();
    downloads_->Clear();
    config_.reset();
    isInitialized_ = false;
}

AdUnitControllerBase* CrossPromoService::ControllerOrNull(AdUnit adUnit) {
    switch (adUnit) {
        case AdUnit::EmbeddedSquare:
            return &embeddedSquareController_;
        case AdUnit::Banner:
            return &bannerController_;
        case AdUnit::Interstitial:
            return &interstitialController_;
        case AdUnit::Rewarded:
            return &rewardedController_;
    }
    // Reached by a value outside the four cases, such as an integer cast to AdUnit.
    return nullptr;
}

AdUnitControllerBase* CrossPromoService::GetAdUnitController(AdUnit adUnit) {
    AdUnitControllerBase* controller = ControllerOrNull(adUnit);
    // When the error policy does not throw, null is still returned, so callers have to check the
    // result.
    if (!controller) Exceptions::Throw(std::out_of_range("adUnit"));
    return controller;
}

const AdUnitConfiguration* CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) const {
    // Tested ahead of config_, so an undefined unit is reported even before Initialize, while a
    // defined one then gets null with no error.
    if (!IsDefinedAdUnit(adUnit)) {
        Exceptions::Throw(std::out_of_range("adUnit"));
        return nullptr;
    }
    if (!config_) return nullptr;
    switch (adUnit) {
        case AdUnit::EmbeddedSquare:
            return &config_->embeddedSquareConfiguration;
        case AdUnit::Banner:
            return &config_->bannerConfiguration;
        case AdUnit::Interstitial:
            return &config_->interstitialConfiguration;
        case AdUnit::Rewarded:
            return &config_->rewardedConfiguration;
    }
    return nullptr;
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
    const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
    if (!configuration) return nullptr;
    return GetAd(adUnit, configuration->defaultPlacementIdentifier);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, std::string_view placement) {
    AdUnitControllerBase* controller = GetAdUnitController(adUnit);
    // Before the start, or after Deinitialize, a valid unit gets null here and its controller is
    // not asked.
    if (!controller || !isInitialized_) return nullptr;
    return controller->GetAdForPlacement(placement);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
    const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
    return configuration && IsAdAvailable(adUnit, configuration->defaultPlacementIdentifier);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, std::string_view placement) {
    // Comes before the unit lookup, so an empty placement gives false with no range error, even
    // for an undefined unit. A unit whose default placement is not set is therefore never
    // available through the overload above.
    if (placement.empty()) return false;
    AdUnitControllerBase* controller = GetAdUnitController(adUnit);
    return controller && isInitialized_ && controller->IsAdAvailableForPlacement(placement);
}

bool CrossPromoService::CanShowAd(const AdFilterArgs& args) { return filter_.CanShowAd(args); }

platform::Task<bool> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& info) {
    auto done = std::make_shared<platform::TaskCompletionSource<bool>>();
    try {
        // The copy keeps the targets alive and the indexes valid if Deinitialize clears
        // clickTargets_ while a chain is waiting.
        auto targets = std::make_shared<std::vector<std::shared_ptr<IClickTarget>>>(clickTargets_);
        // The unit and info are captured by value, since a later target may run when the caller's
        // reference is no longer valid.
        RunChainFrom(
            targets, 0, [adUnit, info](IClickTarget& t) { return t.ExecuteClick(adUnit, info); }, done,
            "[cp] Error when processing click.\n{0}", "[cp] Could not find suitable target for invoking click!");
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing click.\n {0}.", e.what());
        // An exception at the start of the chain becomes a false result, so the caller still
        // receives a completed task.
        done->SetResult(false);
    }
    return done->task();
}

platform::Task<bool> CrossPromoService::ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info) {
    auto done = std::make_shared<platform::TaskCompletionSource<bool>>();
    // The queue moves on before the targets run, so it advances even if none of them handles the
    // impression. An info without a placement identifier names no queue and skips that step. If
    // AdvanceQueue throws, the targets are not run and the result is false.
    try {
        // Every display moves the rotation on and fetches the next creative's files.
        if (AdUnitControllerBase* controller = ControllerOrNull(adUnit);
            controller && !info.placementIdentifier.empty())
            controller->AdvanceQueue(info.placementIdentifier);
        auto targets = std::make_shared<std::vector<std::shared_ptr<IImpressionTarget>>>(impressionTargets_);
        RunChainFrom(
            targets, 0, [adUnit, info](IImpressionTarget& t) { return t.ExecuteImpression(adUnit, info); }, done,
            "[cp] Error when processing impression.\n{0}", "[cp] Could not find suitable target for impression!");
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing impression.\n {0}.", e.what());
        done->SetResult(false);
    }
    return done->task();
}

}  // namespace Tessaril::CrossPromo
