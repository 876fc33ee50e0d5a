#pragma once
// Install-attribution signature records of another platform; on this one the signature is always empty.
#include <cstdint>
#include <string>

namespace Tessaril::CrossPromo {

struct SignRequest {
    std::string promoted_app_id;
    std::string source_app_id;
    std::string ad_unit;
    std::string api_version = "2.1";
    int16_t fidelity_type = 0;
};

struct SignResponse {
    std::string promoted_app;
    std::string source_app;
    std::string nonce;
    std::string signature;
    int16_t campaign_id = 0;
    int64_t timestamp = 0;
};

}  // namespace Tessaril::CrossPromo
