#pragma once
// The configuration the privacy services read their nodes from: the host's, or, when a service is used before the
// host has started, the shipped document as ConfigTools loads it.
#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"

namespace Tessaril::Privacy {

inline Config& FrameworkConfig() {
    if (Config* config = Core::Config()) return *config;
    return *ConfigTools::LoadConfig();  // cached by ConfigTools for the engine context
}

}  // namespace Tessaril::Privacy
