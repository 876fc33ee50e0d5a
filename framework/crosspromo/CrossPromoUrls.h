#pragma once
// Checks on addresses that come from the ad server: which may be fetched or opened, and how they are written to
// the log (without their query, which may carry identifiers).
#include <string>
#include <string_view>

namespace Tessaril::CrossPromo {

class CrossPromoUrls {
public:
    // An absolute http or https address without spaces or control characters.
    static bool IsWebUrl(std::string_view url);
    // The host part of an http(s) address ("play.google.com"), lower case; empty when there is none.
    static std::string Host(std::string_view url);
    // The query string after '?' (without the fragment); empty when there is none.
    static std::string Query(std::string_view url);
    // The address with its query and fragment cut off, for log lines.
    static std::string ForLog(std::string_view url);
    // The address with its path replaced by `path` ("https://a.b:8/x/y?q" + "api/queue" -> "https://a.b:8/api/queue").
    static std::string WithPath(std::string_view url, std::string_view path);
};

}  // namespace Tessaril::CrossPromo
