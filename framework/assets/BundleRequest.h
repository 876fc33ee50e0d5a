#pragma once
// An asset request that ends with a loaded content bundle (Bundle) when it succeeds.
#include <memory>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/ContentBundle.h"

namespace Tessaril::Assets {

class BundleRequest : public AssetRequest {
public:
    std::shared_ptr<ContentBundle> Bundle() const { return bundle_; }
    void SetBundle(std::shared_ptr<ContentBundle> bundle) { bundle_ = std::move(bundle); }

private:
    std::shared_ptr<ContentBundle> bundle_;
};

}  // namespace Tessaril::Assets
