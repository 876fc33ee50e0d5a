/*
 * Passes requests to the Firebase bridge and files the answers in per-context static state. The
 * callbacks look that state up when they run, so they depend on no FirebaseManager object.
 */
#include "kit/FirebaseManager.h"

#include "platform/core/EngineContext.h"
#include "platform/sdk/SandboxFirebase.h"

namespace Halvane::HyperCasual {

FirebaseManager::State& FirebaseManager::Static() { return platform::EngineContext::Current().Get<State>(); }

void FirebaseManager::RequestAppInstanceId() {
    platform::SandboxFirebase::RequestAppInstanceId([](const std::string& id) { Static().AppInstanceId = id; });
}

void FirebaseManager::RequestFirebaseAuthToken() {
    platform::SandboxFirebase::RequestInstallationAuthToken([](const std::string& token) {
        State& s = Static();
        // Stored before the event is raised, so handlers that read the accessor already see the
        // new token.
        s.FirebaseInstallationAuthToken = token;
        s.FirebaseAuthTokenReceived.Invoke(token);
    });
}

}  // namespace Halvane::HyperCasual
