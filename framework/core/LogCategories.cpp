#include "framework/core/LogCategories.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Tessaril::FilteredLogger {

namespace {

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The position of the '(' that opens the parameter list of the named function, or npos. Angle brackets of
// template arguments are skipped, and so are the symbols of an operator's name ("operator()", "operator<").
std::size_t ParameterListStart(std::string_view s) {
    int angle = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (angle == 0 && c == 'o' && s.substr(i, 8) == "operator" && (i == 0 || !IsIdentifierChar(s[i - 1])) &&
            (i + 8 >= s.size() || !IsIdentifierChar(s[i + 8]))) {
            std::size_t j = i + 8;
            if (s.substr(j, 2) == "()") j += 2;
            while (j < s.size() && s[j] != '(') ++j;
            return j < s.size() ? j : std::string_view::npos;
        }
        if (c == '<') {
            ++angle;
        } else if (c == '>') {
            if (angle > 0) --angle;
        } else if (c == '(' && angle == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

LogCategories::CallSite LogCategories::Parse(std::string_view fn) {
    CallSite site;
    if (auto with = fn.find(" [with "); with != std::string_view::npos) fn = fn.substr(0, with);
    std::size_t open = ParameterListStart(fn);
    if (open == std::string_view::npos) return site;
    std::string_view region = fn.substr(0, open);

    // The qualified name starts after the last blank outside template arguments (before it: the return type
    // and specifiers such as "static" or "virtual").
    std::size_t start = 0;
    int angle = 0;
    for (std::size_t i = region.size(); i-- > 0;) {
        char c = region[i];
        if (c == '>') {
            ++angle;
        } else if (c == '<') {
            if (angle > 0) --angle;
        } else if (c == ' ' && angle == 0) {
            start = i + 1;
            break;
        }
    }
    std::string_view name = region.substr(start);

    // Split at "::" outside template arguments; drop template arguments and anonymous namespaces.
    std::array<std::string_view, kMaxSegments> parts;
    std::size_t n = 0;
    std::size_t partStart = 0;
    angle = 0;
    auto push = [&](std::string_view part) {
        if (auto lt = part.find('<'); lt != std::string_view::npos) part = part.substr(0, lt);
        if (part.empty() || part == "{anonymous}" || part.front() == '(') return;
        if (n < kMaxSegments) parts[n++] = part;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') {
            ++angle;
        } else if (c == '>') {
            if (angle > 0) --angle;
        } else if (angle == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            push(name.substr(partStart, i - partStart));
            partStart = i + 2;
            ++i;
        }
    }
    push(name.substr(partStart));
    if (n < 2) return site;  // a free function outside any namespace has no declaring type

    site.hasType = true;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i) site.typeName.push_back('.');
        site.typeName.append(parts[i]);
    }
    if (n == 2) {
        // No namespace: the type name alone.
        site.path.assign(parts[0]);
        site.ends[0] = static_cast<uint16_t>(site.path.size());
        site.count = 1;
        return site;
    }
    site.path = site.typeName + "." + std::string(parts[n - 1]);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        pos += parts[i].size();
        site.ends[site.count++] = static_cast<uint16_t>(pos);
        ++pos;  // the dot
    }
    return site;
}

const LogCategories::CallSite& LogCategories::Lookup(const char* functionName) {
    // A small cache per thread in front of one shared table, so a known call site costs no lock.
    struct Slot {
        const char* key = nullptr;
        const CallSite* site = nullptr;
    };
    thread_local std::array<Slot, 128> recent;
    Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(functionName) >> 3) % recent.size()];
    if (slot.key == functionName) return *slot.site;

    // Never destroyed: a message logged while the process exits may still look a call site up.
    static auto* mutex = new std::mutex;
    static auto* table = new std::unordered_map<const char*, std::unique_ptr<CallSite>>;
    std::lock_guard lock(*mutex);
    auto& entry = (*table)[functionName];
    if (!entry) entry = std::make_unique<CallSite>(Parse(functionName));
    slot = {functionName, entry.get()};
    return *entry;
}

std::string_view LogCategories::operator[](std::size_t i) const {
    if (i < appended_.size()) return appended_[i];
    return std::string_view(site_->path).substr(0, site_->ends[i - appended_.size()]);
}

bool LogCategories::Contains(std::string_view category) const {
    for (const auto& c : appended_)
        if (c == category) return true;
    // Every generated category is a prefix of the path ending at a segment boundary.
    if (!site_ || category.size() > site_->path.size()) return false;
    if (std::string_view(site_->path).substr(0, category.size()) != category) return false;
    for (std::size_t i = 0; i < site_->count; ++i)
        if (site_->ends[i] == category.size()) return true;
    return false;
}

std::vector<std::string> LogCategories::ToVector() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

void LogCategories::Append(std::string category) {
    present_ = true;
    appended_.push_back(std::move(category));
}

bool LogCategories::Generate(std::string_view logClassName, std::string_view loggerClassName) {
    if (attempted_) return site_ != nullptr;
    attempted_ = true;
    if (!hasWhere_) return false;
    const CallSite& site = Lookup(where_.function_name());
    if (!site.hasType || site.typeName == logClassName || site.typeName == loggerClassName) return false;
    site_ = &site;
    present_ = true;
    return true;
}

std::vector<std::string> LogCategories::ForFunctionName(std::string_view functionName, std::string_view logClassName,
                                                        std::string_view loggerClassName) {
    CallSite site = Parse(functionName);
    std::vector<std::string> out;
    if (!site.hasType || site.typeName == logClassName || site.typeName == loggerClassName) return out;
    for (std::size_t i = 0; i < site.count; ++i) out.push_back(site.path.substr(0, site.ends[i]));
    return out;
}

}  // namespace Tessaril::FilteredLogger
