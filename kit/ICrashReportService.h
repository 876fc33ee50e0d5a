#pragma once
// The crash-reporting service the kit reaches through the service host: custom keys, log messages, the user id,
// non-fatal exceptions and the collection switch.
#include <string_view>

namespace Halvane::HyperCasual {

class ICrashReportService {
public:
    virtual ~ICrashReportService() = default;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void LogMessage(std::string_view message) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void LogException(std::string_view description) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
};

}  // namespace Halvane::HyperCasual
