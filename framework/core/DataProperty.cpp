/*
 * Builds the store key once in the constructor, then reads and writes straight through to Prefs,
 * keeping no copy of the value.
 */
#include "framework/core/DataProperty.h"

#include "platform/storage/Prefs.h"

namespace Tessaril::Data {

DataProperty::DataProperty(std::string_view containerKey, std::string_view key, std::string_view defaultValue)
    : key_(key), storeKey_(StoreKey(containerKey, key)), defaultValue_(defaultValue) {}

// Container "local" and key "volume" give "Data/local/volume"; changing this format would orphan
// values already stored.
std::string DataProperty::StoreKey(std::string_view containerKey, std::string_view key) {
    std::string k = "Data/";
    k.append(containerKey).append("/").append(key);
    return k;
}

std::string DataProperty::Value() const { return platform::Prefs::GetString(storeKey_, defaultValue_); }

void DataProperty::SetValue(std::string_view value) { platform::Prefs::SetString(storeKey_, value); }

}  // namespace Tessaril::Data
