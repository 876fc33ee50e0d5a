#pragma once
// The logger's built-in configuration: everything to the engine console (the output class is settable), no
// category rules, and it does not disable itself.
#include "framework/core/ILoggerOutputConfig.h"

namespace Tessaril::FilteredLogger {

class DefaultOutputConfig : public ILoggerOutputConfig {
public:
    DefaultOutputConfig();

    const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
    Severity TypeFilter() const override { return AllSeverityBits; }
    const LoggerOutputType* OutputProviderType() const override { return outputProviderType_; }
    void SetOutputProviderType(const LoggerOutputType* type) { outputProviderType_ = type; }
    bool DisableBuiltInOutput() const override { return false; }

private:
    const LoggerOutputType* outputProviderType_;
};

}  // namespace Tessaril::FilteredLogger
