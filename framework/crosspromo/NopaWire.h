#pragma once
// The Nopa server's wire records: the queue request and the impression event written as JSON (members in their
// fixed order, an empty string as null), and the queue response read and checked. Everything from the server
// is validated: members of the wrong type, oversized texts and lists, malformed app ids and asset addresses that
// are not http(s) make an element be dropped (and logged), never the process fail.
#include <optional>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnit.h"

namespace Tessaril::CrossPromo::Nopa {

inline constexpr const char* kZeroIdfa = "00000000-0000-0000-0000-000000000000";

struct QueuePayload {
    std::string idfa;
    std::string idfv;
    std::string appId;
    std::string regionCode;
    std::string deviceLanguage;
    std::vector<std::string> adUnits;
};

struct EventPayload {
    std::string idfa;
    std::string idfv;
    std::string appId;
    std::string eventType = "display";
    std::string adUnitType;
    std::string promotedAppName;
    std::string promotedAppId;
    std::string promotedAppType;
    std::string clickTrackingUrl;
    std::string assetUrl;
};

struct QueueResponseElement {
    std::string appId;
    std::string appName;
    std::string clickUrl;
    std::string impressionUrl;
    std::string mediaType;
    // Assets by member: "standard", "ipad" (banners), "video", "html".
    std::string standardBannerUrl, ipadBannerUrl, videoUrl, htmlUrl;
};

struct QueueResponse {
    std::string appId;
    // Absent members stay empty; a unit present with no elements is empty too.
    std::vector<QueueResponseElement> banners, embeddedSquares, interstitials, rewarded;
};

class NopaWire {
public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr std::size_t kMaxElementsPerUnit = 64;
    static constexpr std::size_t kMaxTextLength = 2048;

    static std::string Write(const QueuePayload& payload);
    static std::string Write(const EventPayload& payload);
    // Nothing for a body that is empty, too large, not JSON or not an object (JSON null reads as nothing too).
    static std::optional<QueueResponse> ReadQueueResponse(const std::string& body);
    // "default" for embedded squares, else "banner", "interstitial", "rewarded".
    static std::string PlacementName(AdUnit unit);
    // The body with the advertising identifiers replaced, for log lines.
    static std::string RedactForLog(const std::string& body);
    // A store package name or numeric id: letters, digits, '.', '_' and '-' only, 1 to 256 characters.
    static bool IsValidAppId(const std::string& id);
};

}  // namespace Tessaril::CrossPromo::Nopa
