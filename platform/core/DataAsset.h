#pragma once
// Base of authored data assets (content/data/*.json): named objects owned by the content database, shared by
// every scene that references them.
#include "platform/core/Object.h"

namespace platform {

class DataAsset : public Object {
public:
    ~DataAsset() override = default;
    // Called once every asset of the content has been read (references resolved).
    virtual void OnLoaded() {}
};

}  // namespace platform
