/*
 * Turns compiler type information into dotted names: Of demangles the name and passes it to
 * Dotted, which rewrites scopes and drops template arguments.
 */
#include "framework/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tessaril {

std::string TypeNames::Of(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; if it
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return Dotted(status == 0 && demangled ? std::string_view(demangled.get()) : std::string_view(type.name()));
}

std::string TypeNames::Dotted(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Nested arguments are counted, so "A::Map<B::C, D<int>>::Node" gives "A.Map.Node".
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            if (c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
                out.push_back('.');
                ++i;
            } else {
                out.push_back(c);
            }
        }
    }
    return out;
}

}  // namespace Tessaril
