#pragma once
// The kit's crash-reporting service in the service host, over the crash-reporting SDK (Crashlytics).
#include "framework/core/CoreService.h"
#include "kit/ICrashReportService.h"

namespace Halvane::HyperCasual {

class CrashlyticsService : public Tessaril::CoreService, public ICrashReportService {
public:
    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void LogMessage(std::string_view message) override;
    void SetUserId(std::string_view id) override;
    void LogException(std::string_view description) override;
    void SetCrashlyticsCollectionEnabled(bool enabled) override;
};

}  // namespace Halvane::HyperCasual
