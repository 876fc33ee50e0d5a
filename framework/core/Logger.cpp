/*
 * Routes each message through a list of output configurations and maintains that list. Adding or
 * removing a configuration ends by recomputing the default configuration and the severity mask
 * that log calls test first. Dispatch walks the list, lets CanDisplayLog decide for each
 * configuration and produces the text only after a yes. The mutex guards the list and the default
 * pointer; it is not recursive, so outputs, the logger's own warnings and MakeOutputConfiguration
 * run while it is released.
 */
#include "framework/core/Logger.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/DefaultOutputConfig.h"
#include "framework/core/LoggerOutputInitializer.h"

namespace Tessaril::FilteredLogger {

namespace {
// Dots plus one: "A.B.T" has two dots and gives 3, while an empty string gives 1.
std::size_t SegmentCount(std::string_view category) {
    return static_cast<std::size_t>(std::count(category.begin(), category.end(), '.')) + 1;
}
}  // namespace

Logger::Logger() : Logger(LoggerOutputInitializer::DiscoverLoaders()) {}

Logger::Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders) {
    std::vector<std::string> duplicates;
    builtInOutputConfiguration_ = MakeOutputConfiguration(std::make_shared<DefaultOutputConfig>(), duplicates);
    {
        std::lock_guard lock(mutex_);
        outputConfigurations_.push_back(builtInOutputConfiguration_);
        RecomputeDefaultAndMaskLocked();
    }
    // Comes last because the initializer receives this logger, and anything it adds relies on the
    // built-in entry and the mask being in place.
    initializer_ = std::make_unique<LoggerOutputInitializer>(*this, std::move(loaders));
    initializer_->Initialize();
}

// Defined here because the header only forward-declares LoggerOutputInitializer, and unique_ptr
// needs the complete type to delete it.
Logger::~Logger() = default;

void Logger::Dispatch(const MessageSource& source, uint32_t priority, Severity severity,
                      const platform::Object* context, const Where& where) {
    LogCategories categories(where);  // generated at most once, shared by every configuration
    for (std::size_t i = 0;; ++i) {
        std::shared_ptr<OutputConfiguration> configuration;
        {
            // Re-read at every step: an output may add or remove configurations while it logs.
            std::lock_guard lock(mutex_);
            if (i >= outputConfigurations_.size()) break;
            // This copy keeps the configuration alive after the lock is released, even if it
            // leaves the list meanwhile.
            configuration = outputConfigurations_[i];
        }
        if (!configuration->output) continue;  // its output class could not be made: dropped
        if (!CanDisplayLog(configuration.get(), priority, severity, categories)) continue;
        ILoggerOutput& output = *configuration->output;
        auto write = [&](std::string_view text) {
            if (context)
                output.Log(text, priority, severity, context);
            else
                output.Log(text, priority, severity);
        };
        // Text is produced anew for each accepting configuration, so a builder runs twice when two
        // of them accept.
        if (source.builder)
            write((*source.builder)());
        else if (source.args)
            write(source.args->GetMessage());
        else
            write(source.text);
    }
}

bool Logger::CanDisplayLog(uint32_t priority, Severity severity, LogCategories& categories) const {
    return CanDisplayLog(DefaultOutputConfiguration().get(), priority, severity, categories);
}

bool Logger::CanDisplayLog(const OutputConfiguration* configuration, uint32_t priority, Severity severity,
                           LogCategories& categories) const {
    if (!configuration) return true;
    if (!Overlaps(severity, configuration->typeFilter)) return false;
    if (configuration->sortedCategories.empty()) return true;
    if (!categories.HasList()) {
        if (!AutogenerateCategories()) return true;
        // A failed attempt is remembered in `categories`, so later configurations find no list
        // either and pass the message without parsing again.
        categories.Generate(logClassName, loggerClassName);
        if (!categories.HasList()) return true;
    }
    if (categories.empty()) return true;
    for (const CategoryConfig& rule : configuration->sortedCategories) {
        if (categories.Contains(rule.category))
            return Overlaps(severity, rule.logTypeFilter) && priority >= rule.minimumPriority;
    }
    return true;
}

void Logger::AddConfig(std::shared_ptr<ILoggerOutputConfig> config) {
    if (config) ProcessConfig(std::move(config));
}

void Logger::ProcessConfig(std::shared_ptr<ILoggerOutputConfig> config) {
    bool alreadyLoaded;
    {
        std::lock_guard lock(mutex_);
        alreadyLoaded = FindLocked(config.get()) != nullptr;
    }
    if (alreadyLoaded) {
        // Logged outside the lock: logging reads the list.
        Log("You are trying to load already loaded config.", DefaultPriority, Severity::Warning);
        return;
    }
    std::vector<std::string> duplicates;
    // Runs before the built-in entry is erased below, so a configuration of the same output type
    // can still share that entry's output.
    std::shared_ptr<OutputConfiguration> added = MakeOutputConfiguration(config, duplicates);
    if (!duplicates.empty()) {
        std::string warning = "Output config '" + config->FullTypeName() + "' contains duplicate categories:\n";
        for (const auto& d : duplicates) warning += d + "\n";
        warning +=
            "First found category will be used and duplicates will be removed. Remove duplicates from config to get "
            "rid of this warning.";
        Log(warning, DefaultPriority, Severity::Warning);
    }
    std::lock_guard lock(mutex_);
    // Only the list entry goes; the member still owns the built-in configuration, which lets
    // RemoveConfig put it back.
    if (config->DisableBuiltInOutput()) std::erase(outputConfigurations_, builtInOutputConfiguration_);
    outputConfigurations_.push_back(std::move(added));
    RecomputeDefaultAndMaskLocked();
}

std::shared_ptr<OutputConfiguration> Logger::MakeOutputConfiguration(std::shared_ptr<ILoggerOutputConfig> config,
                                                                     std::vector<std::string>& duplicates) const {
    auto result = std::make_shared<OutputConfiguration>();
    result->config = config;
    result->typeFilter = config->TypeFilter();

    // Outputs of one class are shared between configurations.
    const LoggerOutputType* type = config->OutputProviderType();
    // Types are compared by address. Without a type, or when nothing is created, the output stays
    // null and Dispatch skips the entry.
    if (type) {
        {
            std::lock_guard lock(mutex_);
            for (const auto& existing : outputConfigurations_)
                if (existing->output && existing->config->OutputProviderType() == type) {
                    result->output = existing->output;
                    break;
                }
        }
        if (!result->output && type->create) result->output = type->create();
    }

    if (const std::vector<CategoryConfig>* categories = config->Categories()) {
        std::vector<CategoryConfig> sorted = *categories;
        // More segments first, so A.B.T is matched before A.B; equals keep the configuration's order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const CategoryConfig& a, const CategoryConfig& b) {
            return SegmentCount(a.category) > SegmentCount(b.category);
        });
        // The set owns its strings because the rules are moved out while it is in use. Of equal
        // categories the first in configuration order survives.
        std::unordered_set<std::string> seen;
        for (auto& rule : sorted)
            if (seen.insert(rule.category).second) result->sortedCategories.push_back(std::move(rule));

        // Each duplicated category once, in the order of its first appearance in the configuration.
        std::unordered_map<std::string_view, int> counts;
        // For A, B, A the counts are 2 and 1: the first A is reported and its count zeroed, so the
        // second is passed over.
        for (const auto& rule : *categories) ++counts[rule.category];
        for (const auto& rule : *categories) {
            int& n = counts[rule.category];
            if (n > 1) duplicates.push_back(rule.category);
            if (n > 1) n = 0;  // reported
        }
    }
    return result;
}

void Logger::RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config) {
    if (!config) return;
    std::lock_guard lock(mutex_);
    std::shared_ptr<OutputConfiguration> found = FindLocked(config.get());
    if (!found) return;
    std::erase(outputConfigurations_, found);
    if (config->DisableBuiltInOutput()) {
        // Tested after the erase, so the removed configuration no longer counts. The search that
        // follows prevents a second built-in entry; a restored one goes to the end of the list.
        bool stillDisabled = std::any_of(outputConfigurations_.begin(), outputConfigurations_.end(),
                                         [](const auto& c) { return c->config->DisableBuiltInOutput(); });
        if (!stillDisabled && std::find(outputConfigurations_.begin(), outputConfigurations_.end(),
                                        builtInOutputConfiguration_) == outputConfigurations_.end())
            outputConfigurations_.push_back(builtInOutputConfiguration_);
    }
    RecomputeDefaultAndMaskLocked();
}

// Must follow every change of the list, with mutex_ held. The first configuration that disables
// the built-in output becomes the default, else the built-in one.
void Logger::RecomputeDefaultAndMaskLocked() {
    defaultOutputConfiguration_ = builtInOutputConfiguration_;
    for (const auto& c : outputConfigurations_)
        if (c->config->DisableBuiltInOutput()) {
            defaultOutputConfiguration_ = c;
            break;
        }
    // Entries without an output add no bits, so a severity that only they accept is turned away
    // before Dispatch.
    int32_t mask = 0;
    for (const auto& c : outputConfigurations_)
        if (c->output) mask |= static_cast<int32_t>(c->typeFilter);
    acceptMask_.store(mask, std::memory_order_relaxed);
}

// Matches by object identity: two separate configurations with equal contents count as different.
std::shared_ptr<OutputConfiguration> Logger::FindLocked(const ILoggerOutputConfig* config) const {
    for (const auto& c : outputConfigurations_)
        if (c->config.get() == config) return c;
    return nullptr;
}

std::vector<std::shared_ptr<OutputConfiguration>> Logger::OutputConfigurations() const {
    std::lock_guard lock(mutex_);
    return outputConfigurations_;
}

std::shared_ptr<OutputConfiguration> Logger::DefaultOutputConfiguration() const {
    std::lock_guard lock(mutex_);
    return defaultOutputConfiguration_;
}

}  // namespace Tessaril::FilteredLogger
