#pragma once
// Full type names in the framework's dotted form ("Tessaril.FilteredLogger.Logger"), taken from the compiler's
// type information. Log lines, configuration documents and service declarations name types this way.
#include <string>
#include <string_view>
#include <typeinfo>

namespace Tessaril {

class TypeNames {
public:
    static std::string Of(const std::type_info& type);
    template <class T>
    static std::string Of() {
        return Of(typeid(T));
    }
    // "A::B::C" -> "A.B.C"; template arguments are dropped ("A::List<int>" -> "A.List").
    static std::string Dotted(std::string_view qualifiedName);
};

}  // namespace Tessaril
