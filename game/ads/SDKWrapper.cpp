#include "game/ads/SDKWrapper.h"

#include <utility>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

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

void SDKWrapper::Awake() {
    if (!RegisterInstance(DuplicateRemoval::Component)) return;
    platform::KeepAcrossLoads(transform().root().gameObject());
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::SDKWrapper);
