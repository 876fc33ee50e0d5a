#pragma once
// An asset request as its callers see it: its download, state, outcome and progress.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/assets/AssetRequestState.h"

namespace Tessaril::Assets {

class AssetFileDownloadRequest;

class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;
    virtual std::shared_ptr<AssetFileDownloadRequest> FileDownloadRequest() const = 0;
    virtual AssetRequestState State() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual std::string Error() const = 0;
    virtual int32_t StatusCode() const = 0;
    virtual float Progress() const = 0;
};

}  // namespace Tessaril::Assets
