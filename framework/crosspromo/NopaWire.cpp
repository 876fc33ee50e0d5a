/*
 * Converts between the Nopa records and JSON. Writing relies on the ordered JSON type, which keeps
 * members in the order they are assigned. Reading goes from the body to the units to single
 * elements, and each level drops only its own bad part: a malformed element leaves its neighbours
 * in place, and a missing unit leaves the others readable. The waterfall source uses both
 * directions, the impression target only writes, and both use RedactForLog for bodies they log.
 */
#include "framework/crosspromo/NopaWire.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoUrls.h"

namespace Tessaril::CrossPromo::Nopa {

namespace {

using ordered = nlohmann::ordered_json;

ordered NullIfEmpty(const std::string& s) { return s.empty() ? ordered(nullptr) : ordered(s); }

// A string member: absent and null read as empty; any other kind, or a text that is too long, is invalid.
bool ReadNopaText(const nlohmann::json& object, const char* name, std::string& out) {
    // Cleared first, so that a reused string never keeps an old value when the member is absent or
    // invalid.
    out.clear();
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > NopaWire::kMaxTextLength) return false;
    out = s;
    return true;
}

// An asset address: empty, or a web address.
bool ReadNopaAssetUrl(const nlohmann::json& object, const char* name, std::string& out) {
    return ReadNopaText(object, name, out) && (out.empty() || CrossPromoUrls::IsWebUrl(out));
}

// The checks are chained with &&, so the first failure skips the rest and leads to the single
// warning below. A missing app_id reads as empty and then fails IsValidAppId, while a missing
// app_name is accepted.
std::optional<QueueResponseElement> ReadNopaElement(const nlohmann::json& e, const char* unit) {
    QueueResponseElement out;
    bool ok = e.is_object() && ReadNopaText(e, "app_id", out.appId) && ReadNopaText(e, "app_name", out.appName) &&
              ReadNopaText(e, "click_url", out.clickUrl) && ReadNopaText(e, "impression_url", out.impressionUrl) &&
              ReadNopaText(e, "app_type", out.mediaType) && NopaWire::IsValidAppId(out.appId);
    // Tracking addresses are fetched by the client: web addresses only.
    if (ok && !out.impressionUrl.empty() && !CrossPromoUrls::IsWebUrl(out.impressionUrl)) ok = false;
    if (ok) {
        auto assets = e.find("assets");
        // The assets object itself is required, though its members may be absent and then stay
        // empty.
        if (assets == e.end() || !assets->is_object()) {
            ok = false;
        } else {
            ok = ReadNopaAssetUrl(*assets, "standard", out.standardBannerUrl) &&
                 ReadNopaAssetUrl(*assets, "ipad", out.ipadBannerUrl) &&
                 ReadNopaAssetUrl(*assets, "video", out.videoUrl) && ReadNopaAssetUrl(*assets, "html", out.htmlUrl);
        }
    }
    if (!ok) {
        Log::WarningFormat("[nopa] Dropped a malformed {0} element from the queue response.", unit);
        return std::nullopt;
    }
    return out;
}

void ReadNopaUnit(const nlohmann::json& units, const char* member, std::vector<QueueResponseElement>& out) {
    auto it = units.find(member);
    if (it == units.end() || !it->is_array()) return;
    for (const auto& e : *it) {
        // The limit counts accepted elements, not array positions: of 70 elements with 10
        // malformed, the 60 good ones are kept without this warning, while a 65th element after 64
        // good ones triggers it.
        if (out.size() >= NopaWire::kMaxElementsPerUnit) {
            Log::WarningFormat("[nopa] Queue for {0} is longer than {1} elements; the rest is ignored.", member,
                               NopaWire::kMaxElementsPerUnit);
            break;
        }
        if (auto element = ReadNopaElement(e, member)) out.push_back(std::move(*element));
    }
}

}  // namespace

std::string NopaWire::Write(const QueuePayload& p) {
    // The order of the assignments is the order on the wire, so moving a line changes the request.
    // The texts must be valid UTF-8, as dump() throws on anything else.
    ordered j;
    j["idfa"] = NullIfEmpty(p.idfa);
    j["idfv"] = NullIfEmpty(p.idfv);
    j["app_id"] = NullIfEmpty(p.appId);
    j["device_region"] = NullIfEmpty(p.regionCode);
    j["device_language"] = NullIfEmpty(p.deviceLanguage);
    j["ad_units"] = p.adUnits;
    return j.dump();
}

std::string NopaWire::Write(const EventPayload& p) {
    ordered j;
    j["tracking_idfa"] = NullIfEmpty(p.idfa);
    j["tracking_idfv"] = NullIfEmpty(p.idfv);
    j["app_id"] = NullIfEmpty(p.appId);
    j["event_type"] = NullIfEmpty(p.eventType);
    j["placement_name"] = NullIfEmpty(p.adUnitType);
    j["promoted_app_name"] = NullIfEmpty(p.promotedAppName);
    j["promoted_app_id"] = NullIfEmpty(p.promotedAppId);
    j["promoted_app_type"] = NullIfEmpty(p.promotedAppType);
    j["url"] = NullIfEmpty(p.clickTrackingUrl);
    j["asset"] = NullIfEmpty(p.assetUrl);
    return j.dump();
}

std::optional<QueueResponse> NopaWire::ReadQueueResponse(const std::string& body) {
    // The size is checked before parsing, so an oversized body costs no parse.
    if (body.empty() || body.size() > kMaxBodyBytes) return std::nullopt;
    // The last argument turns exceptions off: invalid JSON comes back as a discarded value, tested
    // on the next line.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    QueueResponse out;
    // An invalid "app" does not reject the response; it reads as empty, and the waterfall source
    // logs the mismatch.
    if (!ReadNopaText(j, "app", out.appId)) out.appId.clear();
    auto units = j.find("ad_units");
    if (units != j.end() && units->is_object()) {
        ReadNopaUnit(*units, "banner", out.banners);
        ReadNopaUnit(*units, "video", out.embeddedSquares);
        ReadNopaUnit(*units, "interstitial", out.interstitials);
        ReadNopaUnit(*units, "rewarded", out.rewarded);
    }
    return out;
}

std::string NopaWire::PlacementName(AdUnit unit) {
    switch (unit) {
        // This name is for events only: the queue request and response call the same unit "video".
        case AdUnit::EmbeddedSquare:
            return "default";
        case AdUnit::Banner:
            return "banner";
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Rewarded:
            return "rewarded";
    }
    // Reached only for a value outside the enumerators listed above.
    return "default";
}

std::string NopaWire::RedactForLog(const std::string& body) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(body, nullptr, false);
    // The raw text is not returned when it cannot be parsed, since an identifier inside it could
    // not be found and replaced.
    if (j.is_discarded() || !j.is_object()) return "<unreadable body>";
    // The queue request uses the first name, the impression event the second. Null or absent
    // members stay as they are, so the log still shows that no identifier was sent.
    for (const char* key : {"idfa", "tracking_idfa"})
        if (j.contains(key) && j[key].is_string()) j[key] = "<redacted>";
    return j.dump();
}

bool NopaWire::IsValidAppId(const std::string& id) {
    if (id.empty() || id.size() > 256) return false;
    // Read as unsigned char because std::isalnum is undefined for negative values, which a plain
    // char can give for non-ASCII bytes. For example, "com.sample.app-1" passes, and "com/sample"
    // fails at the slash.
    for (unsigned char c : id)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace Tessaril::CrossPromo::Nopa
