#pragma once
// The least data service the framework needs: one local container on this device, whose text properties live in
// the engine's key-value store (see DataProperty). No remote containers, no other value kinds, no sync.
#include "framework/core/CoreService.h"
#include "framework/core/IDataService.h"

namespace Tessaril::Data {

class DataService : public CoreService, public IDataService {
public:
    static constexpr const char* DefaultLocalContainer = "local";

    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }

    std::string DefaultLocalContainerKey() const override { return DefaultLocalContainer; }
    std::shared_ptr<IDataProperty> GetProperty(std::string_view key, std::string_view defaultValue,
                                               std::string_view containerKey) override;
};

}  // namespace Tessaril::Data
