#pragma once
// Keeps what the Firebase bridge tells the kit about this installation: the analytics app instance id (asked for
// when the kit starts) and, on request, the installation auth token. Lives on the kit's child "FirebaseManager".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Halvane::HyperCasual {

class FirebaseManager : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "FirebaseManager";

    struct State {
        std::string AppInstanceId;
        std::string FirebaseInstallationAuthToken;
        platform::Event<std::string> FirebaseAuthTokenReceived;
    };
    static State& Static();

    static const std::string& AppInstanceId() { return Static().AppInstanceId; }
    static const std::string& FirebaseInstallationAuthToken() { return Static().FirebaseInstallationAuthToken; }
    static platform::Event<std::string>& FirebaseAuthTokenReceived() { return Static().FirebaseAuthTokenReceived; }

    // Asks the bridge for the app instance id; stored when it arrives.
    static void RequestAppInstanceId();
    static void RequestFirebaseAuthToken();
};

}  // namespace Halvane::HyperCasual
