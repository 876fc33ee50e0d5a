/*
 * Answers where the program's folders are and whether it runs headless, from values copied out of
 * the platform layer. The getters go through Cache, which returns the filled copy or, on the main
 * thread, has CacheRuntimeValues fill it first. A worker thread that asks before then gets an
 * empty path or false, so the main thread has to ask, or fill the cache, before workers rely on
 * it.
 */
#include "framework/core/Application.h"

#include "framework/core/ContextLocal.h"
#include "platform/app/Application.h"
#include "platform/core/EngineContext.h"

namespace Tessaril {

namespace {
struct ApplicationCache {
    std::atomic<bool> cached{false};
    std::filesystem::path dataPath, persistentDataPath, temporaryCachePath, streamingAssetsPath;
    bool isBatchMode = false;
};

// The filled cache, or null (a worker thread before the main thread filled it).
const ApplicationCache* Cache() {
    ApplicationCache* cache = ContextLocal<ApplicationCache>::TryGet();
    // Pairs with the release store in CacheRuntimeValues: a thread that sees true here also sees
    // the paths written before it.
    if (cache && cache->cached.load(std::memory_order_acquire)) return cache;
    platform::EngineContext* context = platform::EngineContext::TryCurrent();
    // Filling on demand is left to the main thread; a worker gets null instead of writing the
    // paths itself.
    if (!context || !context->IsMainThread()) return nullptr;
    Application::CacheRuntimeValues();
    return &ContextLocal<ApplicationCache>::Get();
}
}  // namespace

void Application::CacheRuntimeValues() {
    ApplicationCache& cache = ContextLocal<ApplicationCache>::Get();
    cache.dataPath = platform::Application::contentDirectory();
    cache.persistentDataPath = platform::Application::persistentDataPath();
    cache.temporaryCachePath = platform::Application::temporaryCachePath();
    cache.streamingAssetsPath = platform::Application::streamingAssetsPath();
    platform::EngineContext* context = platform::EngineContext::TryCurrent();
    // Without a current context the program counts as not headless.
    cache.isBatchMode = context && context->options().headless;
    // Has to stay last: a value written after it could be read by a worker while still being
    // changed.
    cache.cached.store(true, std::memory_order_release);
}

std::filesystem::path Application::DataPath() {
    const ApplicationCache* c = Cache();
    return c ? c->dataPath : std::filesystem::path();
}
std::filesystem::path Application::PersistentDataPath() {
    const ApplicationCache* c = Cache();
    return c ? c->persistentDataPath : std::filesystem::path();
}
std::filesystem::path Application::TemporaryCachePath() {
    const ApplicationCache* c = Cache();
    return c ? c->temporaryCachePath : std::filesystem::path();
}
std::filesystem::path Application::StreamingAssetsPath() {
    const ApplicationCache* c = Cache();
    return c ? c->streamingAssetsPath : std::filesystem::path();
}
bool Application::IsBatchMode() {
    const ApplicationCache* c = Cache();
    return c && c->isBatchMode;
}

std::filesystem::path Application::GetPath(TargetDirectory directory) {
    switch (directory) {
        case TargetDirectory::DataPath:
            return DataPath();
        case TargetDirectory::PersistentDataPath:
            return PersistentDataPath();
        case TargetDirectory::Cache:
            return TemporaryCachePath();
        case TargetDirectory::StreamingAssets:
            return StreamingAssetsPath();
        case TargetDirectory::Global:
            // Global has no folder here and gives an empty path, which looks the same as a worker
            // asking before the cache is filled.
            break;
    }
    return {};
}

}  // namespace Tessaril
