#pragma once
// The framework's data service: named containers of persisted properties. Services keep what must survive a
// restart (the chosen language, for one) in the default local container.
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/ICoreServiceBase.h"
#include "framework/core/IDataProperty.h"

namespace Tessaril::Data {

class IDataService : public virtual ICoreServiceBase {
public:
    // The key of the container that lives on this device only.
    virtual std::string DefaultLocalContainerKey() const = 0;
    // The text property `key` of a container; it reads `defaultValue` until a value is set.
    virtual std::shared_ptr<IDataProperty> GetProperty(std::string_view key, std::string_view defaultValue,
                                                       std::string_view containerKey) = 0;
};

}  // namespace Tessaril::Data
