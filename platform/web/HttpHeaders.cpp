/*
 * Fields are kept in a vector in the order they were added, and lookups scan it with EqualNames,
 * so the first match wins.
 */
#include "platform/web/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace platform {

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

bool HttpHeaders::EqualNames(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HttpHeaders::IsSafeField(std::string_view name, std::string_view value) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == ':' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

void HttpHeaders::Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::Set(std::string name, std::string value) {
    // Remove has to read the name before Add moves it away; the replaced field ends up last.
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [&](const auto& f) { return EqualNames(f.first, name); });
}

std::optional<std::string> HttpHeaders::Find(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (EqualNames(n, name)) return v;
    return std::nullopt;
}

std::string HttpHeaders::Get(std::string_view name, std::string_view fallback) const {
    auto v = Find(name);
    // A field present with an empty value yields that empty value, not the fallback.
    return v ? *v : std::string(fallback);
}

}  // namespace platform
