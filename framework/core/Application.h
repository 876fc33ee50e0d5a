#pragma once
// The application's folders and batch-mode flag as the framework reads them: filled once per engine context on
// the main thread (CacheRuntimeValues, or the first read there), then readable from any thread, where reading the
// engine itself would not be safe.
#include <filesystem>

#include "framework/core/TargetDirectory.h"

namespace Tessaril {

class Application {
public:
    static void CacheRuntimeValues();

    // Empty on a worker thread before the main thread filled the cache.
    static std::filesystem::path DataPath();  // the shipped content
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path TemporaryCachePath();
    static std::filesystem::path StreamingAssetsPath();
    static bool IsBatchMode();  // headless

    // The folder of a target directory (empty for Global: the path is used as it is).
    static std::filesystem::path GetPath(TargetDirectory directory);
};

}  // namespace Tessaril
