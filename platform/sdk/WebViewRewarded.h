#pragma once
// The publisher's web-view rewarded class as the cross-promotion rewarded ads call it (see WebViewPlugin).
#include "platform/sdk/WebViewPlugin.h"

namespace platform {

struct WebViewRewarded {
    static void ShowRewarded(std::string_view id, std::string_view localHostAssetUrl, std::string_view displayContent,
                             std::shared_ptr<WebViewAdEventListner> listener) {
        WebViewPlugin::ShowRewarded(id, localHostAssetUrl, displayContent, std::move(listener));
    }
};

}  // namespace platform
