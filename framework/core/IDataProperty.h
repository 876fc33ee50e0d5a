#pragma once
// A text value kept by the data service under a key in one of its containers: it reads as the stored value, or
// as its default while nothing is stored, and every value set is stored at once.
#include <string>
#include <string_view>

namespace Tessaril::Data {

class IDataProperty {
public:
    virtual ~IDataProperty() = default;
    virtual const std::string& Key() const = 0;
    virtual std::string Value() const = 0;
    virtual void SetValue(std::string_view value) = 0;
};

}  // namespace Tessaril::Data
