/*
 * Converts consent masks to text and back, using one name table for both directions. The
 * configuration codec at the end accepts a number directly and hands strings to the parser.
 */
#include "framework/privacy/ConsentType.h"

#include <cctype>
#include <charconv>

namespace Tessaril::Privacy {

namespace {

struct Named {
    const char* name;
    ConsentType value;
};
constexpr Named kNames[] = {{"None", ConsentType::None},
                            {"PrivacyPolicy", ConsentType::PrivacyPolicy},
                            {"Analytics", ConsentType::Analytics},
                            {"Profiling", ConsentType::Profiling},
                            {"AdvertisingIdentifier", ConsentType::AdvertisingIdentifier},
                            {"Over16YearsOld", ConsentType::Over16YearsOld},
                            {"All", ConsentType::All}};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// Tries an exact match first, so 31 gives "All" and not five names. Otherwise it joins the single
// types: 3 gives "PrivacyPolicy, Analytics".
std::string ToString(ConsentType type) {
    for (const Named& n : kNames)
        if (n.value == type) return n.name;
    // Collects the bits that no name covers. For 33, removing PrivacyPolicy leaves 32, so the
    // result is "33" and the partial text is dropped.
    int rest = static_cast<int>(type);
    std::string out;
    for (ConsentType single : kSingleConsentTypes) {
        if (!HasFlag(type, single)) continue;
        rest &= ~static_cast<int>(single);
        if (!out.empty()) out += ", ";
        for (const Named& n : kNames)
            if (n.value == single) out += n.name;
    }
    return rest == 0 ? out : std::to_string(static_cast<int>(type));
}

// Writes out only on success, so a failed parse leaves the caller's value as it was. Names must
// match exactly, including case.
bool TryParseConsentType(std::string_view text, ConsentType& out) {
    text = Trim(text);
    if (text.empty()) return false;
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must span the whole text; "3" is taken as a mask, without checking that its bits
    // have names.
    if (ec == std::errc() && end == text.data() + text.size()) {
        out = static_cast<ConsentType>(number);
        return true;
    }
    ConsentType result = ConsentType::None;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        // Without a comma, find gives npos and substr takes the rest. "Analytics, Profiling"
        // combines 2 and 4 into 6, while an empty part between two commas fails.
        std::string_view part = Trim(text.substr(0, comma));
        bool found = false;
        for (const Named& n : kNames)
            if (part == n.name) {
                result |= n.value;
                found = true;
            }
        if (!found) return false;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    out = result;
    return true;
}

}  // namespace Tessaril::Privacy

namespace platform {

void FieldCodec<Tessaril::Privacy::ConsentType>::Read(Tessaril::Privacy::ConsentType& out, const nlohmann::json& v,
                                                      FieldReader& r) {
    // Fractional numbers are not integers in JSON terms, so they fall through to the error, which
    // leaves out unchanged.
    if (v.is_number_integer()) {
        out = static_cast<Tessaril::Privacy::ConsentType>(v.get<int>());
        return;
    }
    if (v.is_string() && Tessaril::Privacy::TryParseConsentType(v.get<std::string>(), out)) return;
    r.Error("expected consent types as a number or names, found " + v.dump());
}

}  // namespace platform
