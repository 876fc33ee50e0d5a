#pragma once
// The publisher's web-view banner class as the cross-promotion banners call it (see WebViewPlugin).
#include "platform/sdk/WebViewPlugin.h"

namespace platform {

struct WebViewBanner {
    static void ShowBanner(std::string_view bannerId, std::string_view htmlContentPath,
                           std::string_view displayContent) {
        WebViewPlugin::ShowBanner(bannerId, htmlContentPath, displayContent);
    }
    static void HideBanner() { WebViewPlugin::HideBanner(); }
    static void UnloadBanner() { WebViewPlugin::UnloadBanner(); }
};

}  // namespace platform
