#pragma once
// The "diagnostics" node: whether the framework's error policy raises errors (on) or logs them and goes on.
#include "framework/core/ConfigNode.h"

namespace Tessaril {

class DiagnosticsConfig : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "diagnostics";
    static constexpr const char* DefaultAssetName = "Diagnostics Config Node";

    DiagnosticsConfig();
    std::string_view Key() const override { return ConfigKey; }

    bool throwExceptions = true;
};

}  // namespace Tessaril
