#pragma once
// The publisher's web-view interstitial class as the cross-promotion interstitials call it (see WebViewPlugin).
#include "platform/sdk/WebViewPlugin.h"

namespace platform {

struct WebViewInterstitial {
    static void ShowInterstitial(std::string_view id, std::string_view localHostAssetUrl,
                                 std::string_view displayContent) {
        WebViewPlugin::ShowInterstitial(id, localHostAssetUrl, displayContent);
    }
};

}  // namespace platform
