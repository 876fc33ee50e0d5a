#pragma once
// Fixtures shared by the framework core's tests: a fresh engine context with a resource folder of its own (so
// each test writes the configuration document it needs), an output that records what it receives, and a plain
// output configuration.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/ConfigTools.h"
#include "framework/core/ILoggerOutput.h"
#include "framework/core/ILoggerOutputConfig.h"
#include "framework/core/LoggerOutputType.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "support/TempDir.h"

namespace Tessaril::test {

struct Received {
    std::string message;
    uint32_t priority;
    FilteredLogger::Severity severity;
    const platform::Object* context;
    std::thread::id thread;
};

// Records every message; instances of one test share the list through `Sink()`.
class RecordingOutput : public FilteredLogger::ILoggerOutput {
public:
    static std::vector<Received>& Sink() {
        static std::vector<Received> sink;
        return sink;
    }
    static const FilteredLogger::LoggerOutputType* Type() {
        return FilteredLogger::LoggerOutputType::Register("Tessaril.test.RecordingOutput",
                                                          [] { return std::make_shared<RecordingOutput>(); });
    }
    static int& Instances() {
        static int n = 0;
        return n;
    }
    RecordingOutput() { ++Instances(); }

    void Log(std::string_view m, uint32_t p, FilteredLogger::Severity s, const platform::Object* c) override {
        Sink().push_back({std::string(m), p, s, c, std::this_thread::get_id()});
    }
    void Log(std::string_view m, uint32_t p, FilteredLogger::Severity s) override { Log(m, p, s, nullptr); }
};

class TestOutputConfig : public FilteredLogger::ILoggerOutputConfig {
public:
    std::optional<std::vector<FilteredLogger::CategoryConfig>> categories;
    FilteredLogger::Severity typeFilter = FilteredLogger::AllSeverityBits;
    const FilteredLogger::LoggerOutputType* outputType = RecordingOutput::Type();
    bool disableBuiltIn = true;

    const std::vector<FilteredLogger::CategoryConfig>* Categories() const override {
        return categories ? &*categories : nullptr;
    }
    FilteredLogger::Severity TypeFilter() const override { return typeFilter; }
    const FilteredLogger::LoggerOutputType* OutputProviderType() const override { return outputType; }
    bool DisableBuiltInOutput() const override { return disableBuiltIn; }
};

// A fresh engine context whose resources and data live in a temporary folder.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        platform::Debug::SetPrintToStderr(false);
        platform::Resources::SetRoot(dir.path() / "Resources");
        RecordingOutput::Sink().clear();
        RecordingOutput::Instances() = 0;
    }

    // Writes Resources/Core/config.json.
    void WriteConfig(std::string_view text) { WriteFile(dir.path() / "Resources" / "Core" / "config.json", text); }
    static void WriteFile(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Uses the data folder inside the temporary folder (the stored patch lives there).
    std::filesystem::path UseDataFolder() {
        platform::Application::SetDataDirectory(dir.path() / "data");
        return platform::Application::persistentDataPath();
    }

    platform::test::TempDir dir;
    platform::EngineContext context;
};

}  // namespace Tessaril::test
