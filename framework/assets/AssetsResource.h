#pragma once
// A configured resource: its identifier and either one default variant or a list of variants.
#include <string>
#include <vector>

#include "framework/assets/AssetsResourceVariant.h"

namespace Tessaril::Assets {

struct AssetsResource {
    std::string identifier;
    AssetsResourceVariant defaultVariant;  // used when `variants` is empty
    std::vector<AssetsResourceVariant> variants;

    bool HasVariants() const { return !variants.empty(); }
};

}  // namespace Tessaril::Assets
