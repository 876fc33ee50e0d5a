/*
 * Runs the start and stop of an asynchronous service as two one-shot handshakes, each guarded by
 * its own flag, so that a report counts just once after the matching request.
 */
#include "framework/core/AsyncCoreService.h"

#include <utility>

namespace Tessaril {

void AsyncCoreService::Initialize(std::function<void(bool)> callback) {
    initializeCallback_ = std::move(callback);
    // Set before InitializeService, because a service may report at once from inside that call.
    initializing_ = true;
    willInitialize_();
    InitializeService();
}

void AsyncCoreService::OnInitializationFinished(bool result) {
    if (!initializing_) return;
    initializing_ = false;
    isInitialized_ = result;
    if (result)
        initializationSucceeded_();
    else
        initializationFailed_();
    // The slot is emptied before the call, so the callback may itself request a new start.
    if (auto callback = std::exchange(initializeCallback_, nullptr)) callback(result);
}

void AsyncCoreService::Deinitialize(std::function<void()> callback) {
    deinitializeCallback_ = std::move(callback);
    deinitializing_ = true;
    willDeinitialize_();
    DeinitializeService();
}

void AsyncCoreService::OnDeinitialized() {
    if (!deinitializing_) return;
    deinitializing_ = false;
    isInitialized_ = false;
    deinitialized_();
    if (auto callback = std::exchange(deinitializeCallback_, nullptr)) callback();
}

}  // namespace Tessaril
