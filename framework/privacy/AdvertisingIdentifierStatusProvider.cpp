#include "framework/privacy/AdvertisingIdentifierStatusProvider.h"

namespace Tessaril::Advertisements {

platform::Task<AdvertisingIdentifierStatusPtr>
AdvertisingIdentifierStatusProvider::GetAdvertisingIdentifierStatusAsync() {
    if (isGettingAdvertisingIdentifierStatus_) return taskCompletionSource_.task();
    isGettingAdvertisingIdentifierStatus_ = true;
    taskCompletionSource_ = platform::TaskCompletionSource<AdvertisingIdentifierStatusPtr>();
    // Keep the task before asking: a platform that answers at once may start the next request meanwhile.
    platform::Task<AdvertisingIdentifierStatusPtr> task = taskCompletionSource_.task();
    RequestAdvertisingIdentifierStatus();
    return task;
}

void AdvertisingIdentifierStatusProvider::OnStatusReceived(AdvertisingIdentifierStatusPtr status) {
    if (!isGettingAdvertisingIdentifierStatus_) return;  // an answer to another client of the platform bridge
    isGettingAdvertisingIdentifierStatus_ = false;
    platform::TaskCompletionSource<AdvertisingIdentifierStatusPtr> completion = taskCompletionSource_;
    completion.SetResult(std::move(status));
}

}  // namespace Tessaril::Advertisements
