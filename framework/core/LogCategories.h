#pragma once
// The category list of one log message. Callers may fill it; the logger generates it from the call site when an
// output with category rules asks for it: the namespace, type and method of the calling function, as every
// dot-bounded prefix of "Namespace.Type.Method" (shortest first), or the type name alone without a namespace.
// The call site is the std::source_location captured by the facade's calls, which stands in for a stack walk.
#include <array>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Tessaril::FilteredLogger {

class LogCategories {
public:
    LogCategories() = default;
    explicit LogCategories(const std::source_location& where) : where_(where), hasWhere_(true) {}

    // Whether a list exists (it may be empty).
    bool HasList() const { return present_; }
    std::size_t size() const { return appended_.size() + (site_ ? site_->count : 0); }
    bool empty() const { return size() == 0; }
    // Appended categories first, then the generated ones.
    std::string_view operator[](std::size_t i) const;
    bool Contains(std::string_view category) const;
    std::vector<std::string> ToVector() const;

    // Adds a category, creating the list if absent.
    void Append(std::string category);
    // Appends the call site's categories, skipping the logger's own types. False when the call site names no
    // declaring type (the list stays as it was, absent if it was).
    bool Generate(std::string_view logClassName, std::string_view loggerClassName);

    // The categories of a function name as the compiler writes it ("void A::B::T::M(int) const"); empty when it
    // names no declaring type or one of the two skipped types.
    static std::vector<std::string> ForFunctionName(std::string_view functionName, std::string_view logClassName = {},
                                                    std::string_view loggerClassName = {});

private:
    static constexpr std::size_t kMaxSegments = 32;
    // What a function name yields, parsed once per call site and kept for the process (call sites are static).
    struct CallSite {
        bool hasType = false;
        std::string typeName;                       // "A.B.T"
        std::string path;                           // "A.B.T.M", or "T" without a namespace
        std::array<uint16_t, kMaxSegments> ends{};  // each category's length in `path`
        std::size_t count = 0;
    };
    static CallSite Parse(std::string_view functionName);
    static const CallSite& Lookup(const char* functionName);

    std::source_location where_;
    bool hasWhere_ = false;
    bool present_ = false;
    bool attempted_ = false;  // generation runs at most once per message
    std::vector<std::string> appended_;
    const CallSite* site_ = nullptr;
};

}  // namespace Tessaril::FilteredLogger
