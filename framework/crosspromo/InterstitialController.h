#pragma once
// The interstitial unit's queues and its live interstitials, which the web-view plug-in's messages to
// "core_CrossPromo_Interstitials" reach.
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/NativeAdController.h"

namespace Tessaril::CrossPromo {

class InterstitialController : public NativeAdController<Interstitial> {};

}  // namespace Tessaril::CrossPromo
