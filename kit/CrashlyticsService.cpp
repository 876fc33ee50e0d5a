/*
 * Forwards each crash-reporting call unchanged to the Crashlytics SDK. None of the methods looks
 * at the service's initialized state, so a call made before Initialize or after Deinitialize is
 * still passed on to the SDK.
 */
#include "kit/CrashlyticsService.h"

#include "platform/sdk/SandboxCrashlytics.h"

namespace Halvane::HyperCasual {

void CrashlyticsService::SetCustomKey(std::string_view key, std::string_view value) {
    platform::SandboxCrashlytics::SetCustomKey(key, value);
}

void CrashlyticsService::LogMessage(std::string_view message) { platform::SandboxCrashlytics::Log(message); }

void CrashlyticsService::SetUserId(std::string_view id) { platform::SandboxCrashlytics::SetUserId(id); }

void CrashlyticsService::LogException(std::string_view description) {
    platform::SandboxCrashlytics::LogException(description);
}

void CrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
    platform::SandboxCrashlytics::SetCrashlyticsCollectionEnabled(enabled);
}

}  // namespace Halvane::HyperCasual
