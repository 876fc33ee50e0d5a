#pragma once
// The download of one remote creative file, shared by every queued creative that needs it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/AdData.h"

namespace Tessaril::CrossPromo {

struct AssetRequest {
    struct Element {
        std::weak_ptr<AdData> data;
        std::shared_ptr<std::recursive_mutex> lock;  // the lock of the entry's queue
    };
    std::string remoteUrl;
    std::string localUrl;
    bool isContent = false;  // content file, else host file
    bool isBeingDownloaded = false;
    bool failed = false;  // not tried again while the service runs
    std::vector<Element> elements;
};

}  // namespace Tessaril::CrossPromo
