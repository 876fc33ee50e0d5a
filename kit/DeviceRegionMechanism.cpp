/*
 * Turns the three-letter country code reported by the device into a two-letter one by scanning a
 * constant table. GetDeviceLocalization reads the device code and hands it to ToAlpha2, which does
 * the upper-casing, the search and the fallback. Nothing is cached, so the device is asked again
 * on every call.
 */
#include "kit/DeviceRegionMechanism.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/sdk/SandboxDevice.h"

namespace Halvane::HyperCasual {

namespace {

// ISO 3166-1 alpha-3 to alpha-2 for the countries the publisher's games reach.
constexpr std::array<std::pair<std::string_view, std::string_view>, 128> kCountries = {{
    {"ARE", "AE"}, {"ARG", "AR"}, {"ARM", "AM"}, {"AUS", "AU"}, {"AUT", "AT"}, {"AZE", "AZ"}, {"BEL", "BE"},
    {"BGD", "BD"}, {"BGR", "BG"}, {"BHR", "BH"}, {"BIH", "BA"}, {"BLR", "BY"}, {"BOL", "BO"}, {"BRA", "BR"},
    {"CAN", "CA"}, {"CHE", "CH"}, {"CHL", "CL"}, {"CHN", "CN"}, {"CIV", "CI"}, {"CMR", "CM"}, {"COD", "CD"},
    {"COL", "CO"}, {"CRI", "CR"}, {"CUB", "CU"}, {"CYP", "CY"}, {"CZE", "CZ"}, {"DEU", "DE"}, {"DNK", "DK"},
    {"DOM", "DO"}, {"DZA", "DZ"}, {"ECU", "EC"}, {"EGY", "EG"}, {"ESP", "ES"}, {"EST", "EE"}, {"ETH", "ET"},
    {"FIN", "FI"}, {"FRA", "FR"}, {"GBR", "GB"}, {"GEO", "GE"}, {"GHA", "GH"}, {"GRC", "GR"}, {"GTM", "GT"},
    {"HKG", "HK"}, {"HND", "HN"}, {"HRV", "HR"}, {"HUN", "HU"}, {"IDN", "ID"}, {"IND", "IN"}, {"IRL", "IE"},
    {"IRN", "IR"}, {"IRQ", "IQ"}, {"ISL", "IS"}, {"ISR", "IL"}, {"ITA", "IT"}, {"JAM", "JM"}, {"JOR", "JO"},
    {"JPN", "JP"}, {"KAZ", "KZ"}, {"KEN", "KE"}, {"KGZ", "KG"}, {"KHM", "KH"}, {"KOR", "KR"}, {"KWT", "KW"},
    {"LAO", "LA"}, {"LBN", "LB"}, {"LBY", "LY"}, {"LKA", "LK"}, {"LTU", "LT"}, {"LUX", "LU"}, {"LVA", "LV"},
    {"MAR", "MA"}, {"MDA", "MD"}, {"MEX", "MX"}, {"MKD", "MK"}, {"MLT", "MT"}, {"MMR", "MM"}, {"MNE", "ME"},
    {"MNG", "MN"}, {"MOZ", "MZ"}, {"MYS", "MY"}, {"NGA", "NG"}, {"NIC", "NI"}, {"NLD", "NL"}, {"NOR", "NO"},
    {"NPL", "NP"}, {"NZL", "NZ"}, {"OMN", "OM"}, {"PAK", "PK"}, {"PAN", "PA"}, {"PER", "PE"}, {"PHL", "PH"},
    {"POL", "PL"}, {"PRI", "PR"}, {"PRT", "PT"}, {"PRY", "PY"}, {"PSE", "PS"}, {"QAT", "QA"}, {"ROU", "RO"},
    {"RUS", "RU"}, {"SAU", "SA"}, {"SDN", "SD"}, {"SEN", "SN"}, {"SGP", "SG"}, {"SLV", "SV"}, {"SRB", "RS"},
    {"SVK", "SK"}, {"SVN", "SI"}, {"SWE", "SE"}, {"SYR", "SY"}, {"THA", "TH"}, {"TJK", "TJ"}, {"TKM", "TM"},
    {"TUN", "TN"}, {"TUR", "TR"}, {"TWN", "TW"}, {"TZA", "TZ"}, {"UGA", "UG"}, {"UKR", "UA"}, {"URY", "UY"},
    {"USA", "US"}, {"UZB", "UZ"}, {"VEN", "VE"}, {"VNM", "VN"}, {"YEM", "YE"}, {"ZAF", "ZA"}, {"ZMB", "ZM"},
    {"ZWE", "ZW"}, {"AFG", "AF"},
}};

}  // namespace

// Works on its own upper-cased copy, so the caller's text stays as it was. For example, "deu"
// becomes "DEU", matches its row and returns "DE".
std::string DeviceRegionMechanism::ToAlpha2(std::string_view alpha3) {
    std::string code(alpha3);
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A linear scan, because the table is not fully sorted: AFG comes last, after ZWE. A binary
    // search would need the rows reordered first.
    for (const auto& [three, two] : kCountries)
        if (three == code) return std::string(two);
    // An empty code also ends here, since no row has an empty key.
    return FallbackRegion;
}

std::string DeviceRegionMechanism::GetDeviceLocalization() {
    return ToAlpha2(platform::SandboxDevice::getISOCountry());
}

}  // namespace Halvane::HyperCasual
