/*
 * Sends a request to an ad's click address and opens what the answer leads to. ExecuteClick checks
 * the address and sends the request; its callback passes the status and Location header to
 * ResolveTarget, which picks the address to open or returns an empty one. The returned task ends
 * with false when nothing is opened, else with what OpenURL reports.
 */
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

#include <memory>

#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"
#include "platform/app/Application.h"
#include "platform/web/WebClient.h"

namespace Tessaril::CrossPromo {

namespace {

bool IsGooglePlayHost(const std::string& host) {
    static constexpr std::string_view kPlay = "play.google.com";
    if (host == kPlay) return true;
    // A subdomain, but not a look-alike such as "play.google.com.example".
    return host.size() > kPlay.size() && host.compare(host.size() - kPlay.size(), kPlay.size(), kPlay) == 0 &&
           host[host.size() - kPlay.size() - 1] == '.';
}

}  // namespace

std::string RedirectAndOpenStoreClickTarget::ResolveTarget(const std::string& clickUrl, long status,
                                                           const std::string& location) {
    std::string target = clickUrl;
    // Any other status, or a 302 without a Location, leaves the click address itself as the
    // target.
    if (status == 302 && !location.empty()) {
        target = location;
        // A Location such as "/next" has no host of its own, so it is put on the click address's
        // origin.
        if (location.front() == '/') target = CrossPromoUrls::WithPath(clickUrl, location);
    }
    if (!CrossPromoUrls::IsWebUrl(target)) return {};
    if (IsGooglePlayHost(CrossPromoUrls::Host(target))) return "market://details?" + CrossPromoUrls::Query(target);
    return target;
}

platform::Task<bool> RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, const DisplayedAdInfo& adInfo) {
    const std::string clickUrl = adInfo.clickTrackingUrl;
    if (!CrossPromoUrls::IsWebUrl(clickUrl)) return platform::Task<bool>::FromResult(false);
    // Shared with the callback, because the reply can arrive after this method has returned.
    auto done = std::make_shared<platform::TaskCompletionSource<bool>>();
    platform::WebRequest request = platform::WebRequest::Get(clickUrl, false);
    request.timeoutMs = requestTimeoutMs;
    platform::WebClient::Send(std::move(request), [clickUrl, done](const platform::WebResponse& r) {
        if (!r.HasReply()) {
            done->SetResult(false);
            return;
        }
        std::string target = ResolveTarget(clickUrl, r.status, r.headers.Get("Location"));
        if (target.empty()) {
            Log::Warning("[cp] Click redirect leads to an address that is not opened automatically.");
            done->SetResult(false);
            return;
        }
        done->SetResult(platform::Application::OpenURL(target));
    });
    return done->task();
}

}  // namespace Tessaril::CrossPromo
