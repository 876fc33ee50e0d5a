#pragma once
// A data-service text property kept in the engine's key-value store under "Data/<container>/<key>"; each set is
// one store write, so a killed process keeps every value that was set.
#include <string>
#include <string_view>

#include "framework/core/IDataProperty.h"

namespace Tessaril::Data {

class DataProperty : public IDataProperty {
public:
    DataProperty(std::string_view containerKey, std::string_view key, std::string_view defaultValue);

    // The store key of a property.
    static std::string StoreKey(std::string_view containerKey, std::string_view key);

    const std::string& Key() const override { return key_; }
    std::string Value() const override;
    void SetValue(std::string_view value) override;

private:
    std::string key_;
    std::string storeKey_;
    std::string defaultValue_;
};

}  // namespace Tessaril::Data
