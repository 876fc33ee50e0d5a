/*
 * Turns the many public logging overloads into calls on the current context's logger. A macro
 * stamps out the same set for each severity, and these funnel into Emit for text and builders,
 * EmitFormat for typed arguments and EmitList for prepared lists. Each of the three asks GetLogger
 * first: with a logger, the message goes on with its priority, context and call site; without one,
 * it is built at once and printed to the engine console. The format paths also ask the logger
 * whether the severity can be accepted at all before they do further work.
 */
#pragma once
// The framework's logging facade: Info, Warning and Error with an optional priority and context object, as a
// message, a message builder (invoked only when an output accepts the message) or a composite format with
// arguments (formatted only then). Each call captures its call site, from which the logger generates the
// message's categories. The logger is created on first use, one per engine context.
//
//   Log::Info("Core started");
//   Log::Warning([&] { return "Slow frame: " + std::to_string(ms); }, 2);
//   Log::ErrorFormat("Could not load '{0}' ({1})", name, status);
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "framework/core/Logger.h"

namespace platform {
// A forward declaration is enough, because this header passes the context object only as a pointer
// and never looks inside it.
class Object;
}

namespace Tessaril {

// Has only static functions and holds no data, so there is nothing to create or pass around. The
// logger belongs to the engine context and the construction counter to the thread, which means the
// same call can reach different loggers depending on where it runs.
class Log {
public:
    using Severity = FilteredLogger::Severity;
    using MessageBuilder = FilteredLogger::MessageBuilder;
    using Where = std::source_location;

    // A format string together with the call site of the call it is passed to.
    struct FormatAt {
        // A view, not a copy: the characters must stay alive until the logging call returns. A
        // temporary std::string passed as the format does, since it lives to the end of the full
        // expression.
        std::string_view format;
        // Tells a null format pointer from an empty string, which look the same in `format`. It is
        // false only when the const char* constructor receives null.
        bool present = true;
        // Filled by the constructors' default argument, which is evaluated where the implicit
        // conversion happens, so it names the line that called the logging function and not a line
        // in this header.
        Where where;
        // Building a string_view from a null pointer is undefined behaviour, so null is caught
        // here and kept as an empty view with `present` false.
        FormatAt(const char* f, const Where& w = Where::current())
            : format(f ? std::string_view(f) : std::string_view()), present(f != nullptr), where(w) {}
        FormatAt(std::string_view f, const Where& w = Where::current()) : format(f), where(w) {}
        // Needed although std::string converts to string_view: an implicit conversion may use only
        // one user-defined step, and going from std::string through string_view to FormatAt would
        // take two.
        FormatAt(const std::string& f, const Where& w = Where::current()) : format(f), where(w) {}
    };

// Expands to the full overload set for one severity. A priority left out becomes 0 and a context
// left out becomes null. The plain forms end in a defaulted call site, but the Format templates
// cannot, because their argument pack takes everything that follows the format; there the site
// travels inside FormatAt. An int priority is cast to unsigned, so a negative one wraps to a very
// high number: -1 arrives as 4294967295. A new form added here appears for all severities at once.
#define TESSARIL_LOG_FORMS(Name, Sev)                                                                                  \
    static void Name(std::string_view message, const Where& where = Where::current()) {                                \
        Emit(Sev, message, 0, nullptr, where);                                                                         \
    }                                                                                                                  \
    static void Name(std::string_view message, uint32_t priority, const Where& where = Where::current()) {             \
        Emit(Sev, message, priority, nullptr, where);                                                                  \
    }                                                                                                                  \
    static void Name(std::string_view message, const platform::Object* context,                                        \
                     const Where& where = Where::current()) {                                                          \
        Emit(Sev, message, 0, context, where);                                                                         \
    }                                                                                                                  \
    static void Name(std::string_view message, uint32_t priority, const platform::Object* context,                     \
                     const Where& where = Where::current()) {                                                          \
        Emit(Sev, message, priority, context, where);                                                                  \
    }                                                                                                                  \
    /* A literal priority is an int: these keep Name(message, 0) from reading as a null context. */                    \
    static void Name(std::string_view message, int priority, const Where& where = Where::current()) {                  \
        Emit(Sev, message, static_cast<uint32_t>(priority), nullptr, where);                                           \
    }                                                                                                                  \
    static void Name(std::string_view message, int priority, const platform::Object* context,                          \
                     const Where& where = Where::current()) {                                                          \
        Emit(Sev, message, static_cast<uint32_t>(priority), context, where);                                           \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, int priority, const Where& where = Where::current()) {                    \
        Emit(Sev, builder, static_cast<uint32_t>(priority), nullptr, where);                                           \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, int priority, const platform::Object* context,                            \
                     const Where& where = Where::current()) {                                                          \
        Emit(Sev, builder, static_cast<uint32_t>(priority), context, where);                                           \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(int priority, FormatAt format, const A&... args) {                                        \
        EmitFormat(Sev, static_cast<uint32_t>(priority), nullptr, format, args...);                                    \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(int priority, const platform::Object* context, FormatAt format, const A&... args) {       \
        EmitFormat(Sev, static_cast<uint32_t>(priority), context, format, args...);                                    \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, const Where& where = Where::current()) {                                  \
        Emit(Sev, builder, 0, nullptr, where);                                                                         \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, uint32_t priority, const Where& where = Where::current()) {               \
        Emit(Sev, builder, priority, nullptr, where);                                                                  \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, const platform::Object* context, const Where& where = Where::current()) { \
        Emit(Sev, builder, 0, context, where);                                                                         \
    }                                                                                                                  \
    static void Name(MessageBuilder builder, uint32_t priority, const platform::Object* context,                       \
                     const Where& where = Where::current()) {                                                          \
        Emit(Sev, builder, priority, context, where);                                                                  \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(FormatAt format, const A&... args) {                                                      \
        EmitFormat(Sev, 0, nullptr, format, args...);                                                                  \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(uint32_t priority, FormatAt format, const A&... args) {                                   \
        EmitFormat(Sev, priority, nullptr, format, args...);                                                           \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(const platform::Object* context, FormatAt format, const A&... args) {                     \
        EmitFormat(Sev, 0, context, format, args...);                                                                  \
    }                                                                                                                  \
    template <class... A>                                                                                              \
    static void Name##Format(uint32_t priority, const platform::Object* context, FormatAt format, const A&... args) {  \
        EmitFormat(Sev, priority, context, format, args...);                                                           \
    }                                                                                                                  \
    /* An argument list built at run time (fmt::dynamic_format_arg_store converts to it). */                           \
    static void Name##Format(FormatAt format, fmt::format_args list) { EmitList(Sev, 0, nullptr, format, list); }      \
    static void Name##Format(uint32_t priority, FormatAt format, fmt::format_args list) {                              \
        EmitList(Sev, priority, nullptr, format, list);                                                                \
    }                                                                                                                  \
    static void Name##Format(const platform::Object* context, FormatAt format, fmt::format_args list) {                \
        EmitList(Sev, 0, context, format, list);                                                                       \
    }                                                                                                                  \
    static void Name##Format(uint32_t priority, const platform::Object* context, FormatAt format,                      \
                             fmt::format_args list) {                                                                  \
        EmitList(Sev, priority, context, format, list);                                                                \
    }

    // The expansions sit inside the class so that the generated functions can reach the private
    // Emit helpers. The macro is undefined right after them, which keeps its name out of the files
    // that include this header.
    TESSARIL_LOG_FORMS(Info, Severity::Info)
    TESSARIL_LOG_FORMS(Warning, Severity::Warning)
    TESSARIL_LOG_FORMS(Error, Severity::Error)
#undef TESSARIL_LOG_FORMS

    static void AddConfig(std::shared_ptr<FilteredLogger::ILoggerOutputConfig> config);
    // Adding and removing both act on the current context's logger alone, so a configuration has
    // to be removed under the same context in which it was added. While this thread is
    // constructing a logger, either call does nothing.
    static void RemoveConfig(const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& config);

    // The filter test without logging; without a configuration the logger's default one is tested.
    static bool CanDisplayLog(Severity severity, const Where& where = Where::current());
    // The form without a priority forwards here with Logger::DefaultPriority. The call site
    // matters to the answer because categories are derived from it: a helper that asks on behalf
    // of its caller should pass the caller's `where`, or its own location is tested instead.
    static bool CanDisplayLog(uint32_t priority, Severity severity, const Where& where = Where::current());
    // Asks about one given configuration instead of the default one, again at
    // Logger::DefaultPriority.
    static bool CanDisplayLog(const FilteredLogger::OutputConfiguration* config, Severity severity,
                              const Where& where = Where::current());
    // Hands `config` to the logger unexamined. During logger construction it is ignored and the
    // answer is true, as in the forms without a configuration.
    static bool CanDisplayLog(const FilteredLogger::OutputConfiguration* config, uint32_t priority, Severity severity,
                              const Where& where = Where::current());

    // Reads false during logger construction, whatever the setting turns out to be once the logger
    // exists.
    static bool AutogenerateCategories();
    // Has no effect during construction, as there is no logger yet to hold the value.
    static void SetAutogenerateCategories(bool on);
    // False only while the logger is being constructed (its configuration loading may log).
    static bool IsCreated();
    // The exact opposite of IsCreated. The counter behind both is thread-local, so a construction
    // running on another thread does not show here. Neither function creates a logger, and
    // IsCreated is therefore also true before the first message.
    static bool IsConstructing();

    // The current context's logger, created on first use; null while it is being constructed.
    static FilteredLogger::Logger* GetLogger();

private:
    // Common end of the overloads that take finished text. The argument order changes on the way:
    // priority comes before context here, while Logger::Log wants priority, then severity, then
    // context.
    static void Emit(Severity severity, std::string_view message, uint32_t priority, const platform::Object* context,
                     const Where& where) {
        // The first message in a context creates its logger at this point, so that call also bears
        // the cost of loading configurations. In the null case the priority and call site are
        // dropped, since the console path has no use for them.
        if (FilteredLogger::Logger* logger = GetLogger())
            logger->Log(message, priority, severity, context, where);
        else
            ToEngineConsole(severity, message, context);
    }
    // Passes the builder on without invoking it, which leaves the decision to the logger. A
    // builder should not carry side effects the program relies on, because a rejected message
    // never runs it.
    static void Emit(Severity severity, MessageBuilder builder, uint32_t priority, const platform::Object* context,
                     const Where& where) {
        // Without a logger there is no filter to ask, so the builder runs unconditionally and its
        // result is printed.
        if (FilteredLogger::Logger* logger = GetLogger())
            logger->Log(builder, priority, severity, context, where);
        else
            ToEngineConsole(severity, builder(), context);
    }
    // Arguments come in by reference and are used before the function returns, so nothing is
    // copied for a message that ends up rejected.
    template <class... A>
    static void EmitFormat(Severity severity, uint32_t priority, const platform::Object* context,
                           const FormatAt& format, const A&... args) {
        // Fetched once, so the severity check and the final call use the same logger. When it is
        // null the check is skipped and the message is formatted for the console.
        FilteredLogger::Logger* logger = GetLogger();
        if (logger && !logger->MayAccept(severity)) return;  // before the argument store is built
        // Has to be a named local: `message` only refers to the store, and the store in turn
        // refers to the caller's arguments. All of them last until this function returns, so the
        // message must not be kept beyond it.
        auto store = fmt::make_format_args(args...);
        // Up to three arguments are recorded by their number, and more than three share the
        // ArgumentList mark that EmitList also uses. Two arguments give 2, three give 3, and four
        // give ArgumentList. The comparison comes before the narrowing cast, so a large pack size
        // never reaches int16_t.
        FilteredLogger::MessageArgs message{
            format.format, format.present, store,
            static_cast<int16_t>(sizeof...(A) <= 3 ? sizeof...(A) : FilteredLogger::MessageArgs::ArgumentList)};
        // The call site is taken from `format`, the one place a Format call carries it. On the
        // other branch GetMessage does the formatting right here.
        if (logger)
            logger->LogFormat(message, priority, severity, context, format.where);
        else
            ToEngineConsole(severity, message.GetMessage(), context);
    }
    // Not a template, unlike EmitFormat: fmt::format_args has already erased the argument types,
    // so one body in the source file serves all lists. The list is a view, and its arguments must
    // outlive the call.
    static void EmitList(Severity severity, uint32_t priority, const platform::Object* context, const FormatAt& format,
                         fmt::format_args list);
    // While the logger is being constructed, messages go straight to the engine console.
    static void ToEngineConsole(Severity severity, std::string_view message, const platform::Object* context);
};

}  // namespace Tessaril
