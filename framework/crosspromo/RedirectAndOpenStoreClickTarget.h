#pragma once
// Follows the click address's redirect by hand: a store page on Google Play opens in the store app
// ("market://details?..."), any other web address opens as it is. Targets with other schemes are not opened.
#include "framework/crosspromo/IClickTarget.h"

namespace Tessaril::CrossPromo {

class RedirectAndOpenStoreClickTarget : public IClickTarget {
public:
    int requestTimeoutMs = 10000;  // the redirect probe, > 0

    int Priority() const override { return 80; }
    void Initialize() override {}
    void Deinitialize() override {}
    platform::Task<bool> ExecuteClick(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

    // What a probe's answer leads to: the address to open, or empty when nothing may be opened.
    static std::string ResolveTarget(const std::string& clickUrl, long status, const std::string& location);
};

}  // namespace Tessaril::CrossPromo
