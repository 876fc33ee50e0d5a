/*
 * Finds the logger for the current engine context and passes it messages, configurations and
 * filter questions. The logger sits in a LogState that ContextLocal hands out, and a per-thread
 * depth counter marks the time its constructor runs. During that time GetLogger returns null, and
 * each caller has its own answer to null: print to the engine console, do nothing, or return a
 * fixed value.
 */
#include "framework/core/Log.h"

#include "framework/core/ContextLocal.h"
#include "framework/core/EngineConsoleOutput.h"
#include "platform/core/EngineContext.h"

namespace Tessaril {

using FilteredLogger::Logger;

namespace {

// Depth of logger constructions on this thread: their configuration loading logs through the facade, which
// must not start another construction.
thread_local int t_constructing = 0;

struct LogState {
    std::unique_ptr<Logger> logger;
    LogState() {
        // Raised before the logger is built, so that a message logged by a configuration loader
        // finds GetLogger null and takes the console path.
        ++t_constructing;
        try {
            // Only a context's main thread loads configurations; the process-wide fallback (no context, or a
            // worker thread before the main thread logged) keeps the built-in output.
            platform::EngineContext* context = platform::EngineContext::TryCurrent();
            if (context && context->IsMainThread())
                logger = std::make_unique<Logger>();
            else
                logger =
                    std::make_unique<Logger>(std::vector<std::shared_ptr<FilteredLogger::ILoggerOutputConfigLoader>>{});
        } catch (...) {
            // A destructor does not run for an object whose constructor threw, so the count is
            // lowered by hand; left raised, it would make GetLogger return null on this thread
            // from then on.
            --t_constructing;
            throw;
        }
        --t_constructing;
    }
};

}  // namespace

Logger* Log::GetLogger() {
    // Must be tested before ContextLocal is touched, because asking it for a LogState that is
    // still being constructed would re-enter that construction.
    if (t_constructing > 0) return nullptr;
    return ContextLocal<LogState>::Get().logger.get();
}

bool Log::IsConstructing() { return t_constructing > 0; }
bool Log::IsCreated() { return !IsConstructing(); }

void Log::ToEngineConsole(Severity severity, std::string_view message, const platform::Object* context) {
    // No filter or category rule is consulted on this path, and the caller's own priority is
    // replaced by the default one.
    FilteredLogger::EngineConsoleOutput().Log(message, FilteredLogger::Logger::DefaultPriority, severity, context);
}

void Log::EmitList(Severity severity, uint32_t priority, const platform::Object* context, const FormatAt& format,
                   fmt::format_args list) {
    Logger* logger = GetLogger();
    // A severity the logger cannot accept ends here, before any text is formatted.
    if (logger && !logger->MayAccept(severity)) return;
    FilteredLogger::MessageArgs message{format.format, format.present, list, FilteredLogger::MessageArgs::ArgumentList};
    if (logger)
        logger->LogFormat(message, priority, severity, context, format.where);
    else
        ToEngineConsole(severity, message.GetMessage(), context);
}

void Log::AddConfig(std::shared_ptr<FilteredLogger::ILoggerOutputConfig> config) {
    if (Logger* logger = GetLogger()) logger->AddConfig(std::move(config));
}

void Log::RemoveConfig(const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& config) {
    if (Logger* logger = GetLogger()) logger->RemoveConfig(config);
}

bool Log::CanDisplayLog(Severity severity, const Where& where) {
    return CanDisplayLog(Logger::DefaultPriority, severity, where);
}

bool Log::CanDisplayLog(uint32_t priority, Severity severity, const Where& where) {
    Logger* logger = GetLogger();
    // True matches what happens to a message at this moment: it goes to the console unfiltered.
    if (!logger) return true;
    FilteredLogger::LogCategories categories(where);
    return logger->CanDisplayLog(priority, severity, categories);
}

bool Log::CanDisplayLog(const FilteredLogger::OutputConfiguration* config, Severity severity, const Where& where) {
    return CanDisplayLog(config, Logger::DefaultPriority, severity, where);
}

bool Log::CanDisplayLog(const FilteredLogger::OutputConfiguration* config, uint32_t priority, Severity severity,
                        const Where& where) {
    Logger* logger = GetLogger();
    if (!logger) return true;
    FilteredLogger::LogCategories categories(where);
    return logger->CanDisplayLog(config, priority, severity, categories);
}

bool Log::AutogenerateCategories() {
    Logger* logger = GetLogger();
    return logger && logger->AutogenerateCategories();
}

void Log::SetAutogenerateCategories(bool on) {
    if (Logger* logger = GetLogger()) logger->SetAutogenerateCategories(on);
}

}  // namespace Tessaril
