#pragma once
// The header fields of a request or reply. Names compare without regard to case, as HTTP defines them; a name
// may repeat (Set replaces every field of that name, Add keeps the others).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpHeaders {
public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

    void Add(std::string name, std::string value);
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);
    void Clear() { fields_.clear(); }

    // The first field of that name.
    std::optional<std::string> Find(std::string_view name) const;
    std::string Get(std::string_view name, std::string_view fallback = {}) const;
    bool Contains(std::string_view name) const { return Find(name).has_value(); }

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }

    // A field whose name or value carries a line break or a NUL would split the request into another one.
    static bool IsSafeField(std::string_view name, std::string_view value);
    static bool EqualNames(std::string_view a, std::string_view b);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform
