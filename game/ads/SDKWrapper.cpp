/*
 * The static requests look up the backend of the current engine context and pass the call on. The
 * component installs a backend when it wakes, and a non-null kitRequests_ marks that this very
 * object did so; Start and OnDestroy touch the kit side only in that case. The banner and the
 * first-launch event are reached by two routes, depending on whether the kit has finished
 * initialising by the time Start runs.
 */
#include "game/ads/SDKWrapper.h"

#include <utility>

#include "game/ads/KitAdRequests.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/EventManager.h"
#include "kit/BannerMechanism.h"
#include "kit/QXSDK.h"
#include "kit/RemoteData.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

// Held by the engine context instead of a global, so a backend installed in one context does not
// answer requests made in another.
struct AdFacadeState {
    std::shared_ptr<AdRequestBackend> backend;
};

AdFacadeState& State() { return platform::EngineContext::Current().Get<AdFacadeState>(); }

void Run(const SDKWrapper::Action& action) {
    if (action) action();
}

}  // namespace

void SDKWrapper::ShowRewarded(std::string_view placementName, Action FinishedAction, Action SkippedAction,
                              Action FailedAction) {
    // Keep the backend alive through the call: a callback run inside it may install another one.
    std::shared_ptr<AdRequestBackend> backend = State().backend;
    if (!backend) {
        Run(FailedAction);
        return;
    }
    backend->ShowRewarded(std::string(placementName), std::move(FinishedAction), std::move(SkippedAction),
                          std::move(FailedAction));
}

void SDKWrapper::ShowInterstitial(std::string_view placementName, Action CloseAction, Action FailedAction) {
    std::shared_ptr<AdRequestBackend> backend = State().backend;
    if (!backend) {
        Run(CloseAction);
        return;
    }
    backend->ShowInterstitial(std::string(placementName), std::move(CloseAction), std::move(FailedAction));
}

bool SDKWrapper::isAdVideoActive() {
    AdRequestBackend* backend = State().backend.get();
    return backend && backend->IsAdVideoActive();
}

void SDKWrapper::SetBackend(std::shared_ptr<AdRequestBackend> backend) { State().backend = std::move(backend); }

AdRequestBackend* SDKWrapper::Backend() { return State().backend.get(); }

using Halvane::HyperCasual::QXSDK;

void SDKWrapper::Awake() {
    // A duplicate leaves here with kitRequests_ still null, so its Start does nothing and its
    // OnDestroy cannot remove the real instance's backend.
    if (!RegisterInstance(DuplicateRemoval::Component)) return;
    // The root is kept, not just this object, because the facade may sit below a parent.
    platform::KeepAcrossLoads(transform().root().gameObject());
    if (State().backend) return;
    // Subscribed before the kit starts, so no outcome of its start-up is missed.
    kitRequests_ = std::make_shared<KitAdRequests>();
    SetBackend(kitRequests_);
    QXSDK::StartQXSDK();
    ForwardUncaughtErrors();
}

void SDKWrapper::Start() {
    if (!kitRequests_) return;
    if (!QXSDK::initializationComplete()) {
        // One-shot: the handler first drops its own subscription, so a repeated start event does
        // not load the banner again.
        initializationStart_ = QXSDK::InitializationStartEvent().Add([this] {
            initializationStart_.Reset();
            StartCoroutine(LoadBannerAtEndOfFrame());
        });
        return;
    }
    StartCoroutine(LoadBanner());
    SendFirstOpen();
}

platform::Routine SDKWrapper::LoadBannerAtEndOfFrame() {
    co_await platform::WaitForEndOfFrame{};
    // The first launch reaches the kit's ads only here, after the consent answers: the first-launch event goes
    // with the first initialisation, not only with one already done when the facade starts.
    SendFirstOpen();
    co_await LoadBanner();
}

platform::Routine SDKWrapper::LoadBanner() {
    // A single wait, not a poll: after it the banner is requested whether or not the mechanism has
    // appeared. The remote switch is read after the wait, so a value that arrives meanwhile still
    // counts.
    if (!Halvane::HyperCasual::BannerMechanism::Instance()) co_await platform::WaitForSeconds{BannerWaitSeconds};
    if (Halvane::HyperCasual::RemoteData::BANNERS_ACTIVE()) QXSDK::ShowBanner();
}

// Clearing the flag makes repeated calls harmless: whichever route gets here first sends the
// event, and later calls return at once.
void SDKWrapper::SendFirstOpen() {
    if (!DataManager::FirstOpen()) return;
    EventManager::FirstOpen();
    DataManager::SetFirstOpen(false);
}

void SDKWrapper::ForwardUncaughtErrors() {
    // The sink captures this weak pointer instead of the object, so it can tell that the facade is
    // gone without touching it.
    std::weak_ptr<bool> alive = alive_;
    logSink_ = platform::Debug::AddSink([alive](const platform::LogEntry& entry) {
        if (entry.type != platform::LogType::Exception || alive.expired()) return;
        // Only while the kit runs: crash reporting belongs to it.
        if (!QXSDK::wasDestroyed() && QXSDK::Static().instance.get()) QXSDK::CrashlyticsLogMessage(entry.message);
    });
}

void SDKWrapper::StopForwardingErrors() {
    // -1 means no sink is installed. Both OnDestroy and the destructor come through here, and the
    // second call finds nothing to remove.
    if (logSink_ < 0) return;
    platform::Debug::RemoveSink(logSink_);
    logSink_ = -1;
}

void SDKWrapper::OnDestroy() {
    StopForwardingErrors();
    // Only this object's own backend is taken out; one installed over it since then stays in
    // place.
    if (kitRequests_ && State().backend == kitRequests_) SetBackend(nullptr);
}

SDKWrapper::~SDKWrapper() { StopForwardingErrors(); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::SDKWrapper);
