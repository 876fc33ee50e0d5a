#pragma once
// The framework's logger: hands each message to a list of output configurations, each guarded by its filter of
// severities, categories and priorities. A built-in configuration sends everything to the engine console until a
// configuration that disables it is added. Text is produced only for outputs that accept the message.
//
// Threads: any thread may log. The list changes on the main thread only; each step of a log call reads the
// current list under a short lock, so an output that changes the list while it logs is tolerated. A call that
// no configuration's type filter accepts returns after one atomic load (type filters are read when a
// configuration is added; a configuration that changes is removed and added again).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ILoggerOutputConfig.h"
#include "framework/core/ILoggerOutputConfigLoader.h"
#include "framework/core/LogCategories.h"
#include "framework/core/MessageArgs.h"
#include "framework/core/MessageBuilder.h"
#include "framework/core/OutputConfiguration.h"
#include "framework/core/Severity.h"

namespace platform {
class Object;
}

namespace Tessaril::FilteredLogger {

class LoggerOutputInitializer;

class Logger {
public:
    static constexpr uint32_t DefaultPriority = 0;
    using Where = std::source_location;

    // Full type names of the facade and of the logger; call sites inside them generate no categories.
    const std::string logClassName = "Tessaril.Log";
    const std::string loggerClassName = "Tessaril.FilteredLogger.Logger";

    // With the registered loaders (the shipped program: the "logger" configuration node).
    Logger();
    // With exactly these loaders; none means the built-in configuration only and generated categories on.
    explicit Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void Log(std::string_view message, uint32_t priority, Severity severity, const platform::Object* context = nullptr,
             const Where& where = Where::current()) {
        if (MayAccept(severity)) Dispatch({message, nullptr, nullptr}, priority, severity, context, where);
    }
    void Log(MessageBuilder builder, uint32_t priority, Severity severity, const platform::Object* context = nullptr,
             const Where& where = Where::current()) {
        if (MayAccept(severity)) Dispatch({{}, &builder, nullptr}, priority, severity, context, where);
    }
    void LogFormat(const MessageArgs& args, uint32_t priority, Severity severity,
                   const platform::Object* context = nullptr, const Where& where = Where::current()) {
        if (MayAccept(severity)) Dispatch({{}, nullptr, &args}, priority, severity, context, where);
    }

    // Adds a configuration. The same object twice is refused with a warning.
    void AddConfig(std::shared_ptr<ILoggerOutputConfig> config);
    // Removes a configuration; restores the built-in one when no remaining configuration disables it.
    void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config);

    // The filter test of the default output configuration, or of `config` (null passes).
    bool CanDisplayLog(uint32_t priority, Severity severity, LogCategories& categories) const;
    bool CanDisplayLog(const OutputConfiguration* config, uint32_t priority, Severity severity,
                       LogCategories& categories) const;

    bool AutogenerateCategories() const { return autogenerateCategories_.load(std::memory_order_relaxed); }
    void SetAutogenerateCategories(bool on) { autogenerateCategories_.store(on, std::memory_order_relaxed); }

    // Whether some configuration with an output takes `severity` at all (the first step of every log call).
    bool MayAccept(Severity severity) const {
        return (static_cast<int32_t>(severity) & acceptMask_.load(std::memory_order_relaxed)) != 0;
    }

    // Snapshots, for inspection.
    std::vector<std::shared_ptr<OutputConfiguration>> OutputConfigurations() const;
    std::shared_ptr<OutputConfiguration> DefaultOutputConfiguration() const;
    const std::shared_ptr<OutputConfiguration>& BuiltInOutputConfiguration() const {
        return builtInOutputConfiguration_;
    }
    const LoggerOutputInitializer& initializer() const { return *initializer_; }

private:
    struct MessageSource {
        std::string_view text;
        const MessageBuilder* builder;
        const MessageArgs* args;
    };
    void Dispatch(const MessageSource& source, uint32_t priority, Severity severity, const platform::Object* context,
                  const Where& where);
    void ProcessConfig(std::shared_ptr<ILoggerOutputConfig> config);
    std::shared_ptr<OutputConfiguration> MakeOutputConfiguration(std::shared_ptr<ILoggerOutputConfig> config,
                                                                 std::vector<std::string>& duplicates) const;
    // Both under mutex_.
    void RecomputeDefaultAndMaskLocked();
    std::shared_ptr<OutputConfiguration> FindLocked(const ILoggerOutputConfig* config) const;

    std::shared_ptr<OutputConfiguration> builtInOutputConfiguration_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OutputConfiguration>> outputConfigurations_;
    std::shared_ptr<OutputConfiguration> defaultOutputConfiguration_;
    std::atomic<int32_t> acceptMask_{0};
    std::atomic<bool> autogenerateCategories_{false};
    std::unique_ptr<LoggerOutputInitializer> initializer_;
};

}  // namespace Tessaril::FilteredLogger
