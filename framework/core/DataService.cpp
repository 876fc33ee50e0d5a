/*
 * Makes a new property object on each call; two objects for the same container and key share their
 * value through the store.
 */
#include "framework/core/DataService.h"

#include "framework/core/DataProperty.h"

namespace Tessaril::Data {

std::shared_ptr<IDataProperty> DataService::GetProperty(std::string_view key, std::string_view defaultValue,
                                                        std::string_view containerKey) {
    // An empty container key selects the default local container.
    return std::make_shared<DataProperty>(containerKey.empty() ? DefaultLocalContainerKey() : containerKey, key,
                                          defaultValue);
}

}  // namespace Tessaril::Data
