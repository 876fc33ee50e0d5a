#pragma once
// The creatives of one placement of one ad unit, in waterfall order, and where the rotation stands. Entries are
// shared with the download manager, which fills in their local paths (under `queueLock`).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/AdData.h"

namespace Tessaril::CrossPromo {

struct AdQueue {
    std::string placementId;
    std::vector<std::shared_ptr<AdData>> queue;
    int32_t currentAdIndex = 0;
    std::vector<int32_t> notReadyElements;
    std::shared_ptr<std::recursive_mutex> queueLock = std::make_shared<std::recursive_mutex>();
    bool isAnyAdReady = false;
};

}  // namespace Tessaril::CrossPromo
