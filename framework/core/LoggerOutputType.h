#pragma once
// The output classes an output configuration can name, by full type name ("Tessaril.FilteredLogger.ConsoleOutput").
// Configurations name an output class; each entry makes a fresh instance of it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/ILoggerOutput.h"

namespace Tessaril::FilteredLogger {

struct LoggerOutputType {
    std::string fullName;
    // A new instance; null when the class cannot be made or is not an output.
    std::function<std::shared_ptr<ILoggerOutput>()> create;

    // The registered type of that name, or null. The engine-console and console outputs are always registered.
    static const LoggerOutputType* Find(std::string_view fullName);
    // Registers (or replaces the factory of) an output type; the returned entry lives for the process.
    static const LoggerOutputType* Register(std::string fullName,
                                            std::function<std::shared_ptr<ILoggerOutput>()> create);

    template <class T>
    static const LoggerOutputType* Of();
};

}  // namespace Tessaril::FilteredLogger

#include "framework/core/TypeNames.h"

namespace Tessaril::FilteredLogger {

template <class T>
const LoggerOutputType* LoggerOutputType::Of() {
    static const LoggerOutputType* type = [] {
        std::string name = TypeNames::Of<T>();
        if (const LoggerOutputType* found = Find(name)) return found;
        return Register(std::move(name), [] { return std::shared_ptr<ILoggerOutput>(std::make_shared<T>()); });
    }();
    return type;
}

}  // namespace Tessaril::FilteredLogger
