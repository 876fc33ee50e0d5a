#pragma once
// The rewarded unit's queues and its live rewarded ads, which the listeners they were shown with reach.
#include "framework/crosspromo/NativeAdController.h"
#include "framework/crosspromo/Rewarded.h"

namespace Tessaril::CrossPromo {

class RewardedController : public NativeAdController<Rewarded> {};

}  // namespace Tessaril::CrossPromo
