#pragma once
// The kit's version as it reports it.
namespace Halvane::HyperCasual {

struct QXSDKVersion {
    static constexpr const char* Version = "1.32.0 - ALMAX";
};

}  // namespace Halvane::HyperCasual
