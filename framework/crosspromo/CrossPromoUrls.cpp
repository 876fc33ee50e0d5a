/*
 * Takes http and https addresses apart by plain text search, with no percent-decoding. Host and
 * IsWebUrl build on SchemeLength, whose 0 marks any other scheme.
 */
#include "framework/crosspromo/CrossPromoUrls.h"

#include <cctype>

namespace Tessaril::CrossPromo {

namespace {

std::string LowerCrossPromoUrl(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Length of "scheme://" for http(s) addresses, else 0.
std::size_t SchemeLength(std::string_view url) {
    std::string head = LowerCrossPromoUrl(url.substr(0, 8));
    if (head.rfind("https://", 0) == 0) return 8;
    if (head.rfind("http://", 0) == 0) return 7;
    return 0;
}

}  // namespace

bool CrossPromoUrls::IsWebUrl(std::string_view url) {
    std::size_t start = SchemeLength(url);
    if (start == 0 || url.size() > 4096) return false;
    // Spaces and control characters are refused; bytes from 0x80 up pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return !Host(url).empty();
}

std::string CrossPromoUrls::Host(std::string_view url) {
    std::size_t start = SchemeLength(url);
    if (start == 0) return {};
    std::size_t end = url.find_first_of("/?#", start);
    std::string_view authority = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    // The last '@' ends the user part: "user@Shop:8080" becomes "Shop:8080" here and "shop" on
    // return.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 address contains colons, so it is cut at ']' before the port search:
    // "[::1]:80" gives "[::1]". Without the closing bracket the host is empty, which IsWebUrl
    // refuses.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return close == std::string_view::npos ? std::string() : LowerCrossPromoUrl(authority.substr(0, close + 1));
    }
    return LowerCrossPromoUrl(authority.substr(0, authority.find(':')));
}

std::string CrossPromoUrls::Query(std::string_view url) {
    auto q = url.find('?');
    if (q == std::string_view::npos) return {};
    // Searching from the '?' bounds the query at the fragment: "/p?a=1#x" gives "a=1".
    auto f = url.find('#', q);
    return std::string(url.substr(q + 1, f == std::string_view::npos ? url.npos : f - q - 1));
}

std::string CrossPromoUrls::ForLog(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

std::string CrossPromoUrls::WithPath(std::string_view url, std::string_view path) {
    std::size_t start = SchemeLength(url);
    // Starts past the scheme so that its own slashes are not taken for the path. The old path,
    // query and fragment are dropped, and exactly one slash joins the new path.
    std::size_t end = url.find_first_of("/?#", start);
    std::string base(url.substr(0, end));
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return base + "/" + std::string(path);
}

}  // namespace Tessaril::CrossPromo
