#pragma once
// The consent service's configuration node ("consent"): the views and the types they ask for, the management view
// and the status store to create.
#include <optional>
#include <string>
#include <vector>

#include "framework/core/ConfigNode.h"
#include "framework/privacy/ConsentStatus.h"
#include "framework/privacy/ConsentTypeViewConfiguration.h"

namespace Tessaril::Privacy {

class ConsentConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "consent";

    ConsentConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    // None (absent or null in the document) differs from an empty list: without a list every type counts as
    // asked automatically.
    std::optional<std::vector<ConsentTypeViewConfiguration>> consentTypeViewConfigurations;
    std::string consentManagementViewTypeName;  // empty: none
    std::string consentStatusDataTypeName;
    bool maskAdvertisingIdentifierValueWhenNotRequired = true;                        // not used on this platform
    ConsentStatus editorAdvertisingIdentifierConsentStatus = ConsentStatus::Granted;  // not used on this platform
};

}  // namespace Tessaril::Privacy

namespace platform {

template <>
struct FieldCodec<std::optional<std::vector<Tessaril::Privacy::ConsentTypeViewConfiguration>>> {
    using List = std::vector<Tessaril::Privacy::ConsentTypeViewConfiguration>;
    static void Read(std::optional<List>& out, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        List list;
        FieldCodec<List>::Read(list, v, r);
        out = std::move(list);
    }
    static nlohmann::json Write(const std::optional<List>& v, FieldWriter& w) {
        return v ? FieldCodec<List>::Write(*v, w) : nlohmann::json();
    }
};

}  // namespace platform
