#pragma once
// What the device says about its advertising identifier: whether it has one, the identifier, and why not.
#include <string>

namespace Tessaril::Advertisements {

class IAdvertisingIdentifierStatus {
public:
    virtual ~IAdvertisingIdentifierStatus() = default;
    virtual bool IsSupported() const = 0;
    virtual const std::string& AdvertisingIdentifier() const = 0;
    virtual const std::string& ErrorMessage() const = 0;  // empty when there was no error
};

}  // namespace Tessaril::Advertisements
