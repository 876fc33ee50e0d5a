#pragma once
// Answers whether given apps are installed (the social network's app among them) by asking the package manager
// for their launch intent. Lives on the kit's child object "WhitelistMechanism" and registers as its class's
// instance.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Halvane::HyperCasual {

class WhitelistMechanism : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "WhitelistMechanism";
    static constexpr const char* FacebookPackage = "com.facebook.katana";

    static WhitelistMechanism* Instance();

    bool IsFbInstalled() const { return HasApp(FacebookPackage); }
    bool HasApp(std::string_view packageName) const;

protected:
    void Awake() override;
};

}  // namespace Halvane::HyperCasual
