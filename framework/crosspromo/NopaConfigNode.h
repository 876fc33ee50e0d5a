#pragma once
// The Nopa client's configuration ("CrossPromo.Nopa"): the ad server's address, the page that hosts banner
// creatives, and which ad units to ask for. The sandbox address makes the client start the loopback sandbox
// server in its place.
#include <string>
#include <string_view>

#include "framework/core/ConfigNode.h"

namespace Tessaril::CrossPromo::Nopa {

class NopaConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr const char* ConfigKey = "CrossPromo.Nopa";
    // The development server; a plain-HTTP form stored by an older version is upgraded to this one.
    static constexpr const char* DevelopmentServiceUrl = "https://nopa-dev.halvane.games/";
    static constexpr const char* LegacyDevelopmentServiceUrl = "http://nopa-dev.halvane.games/";

    NopaConfigNode();
    std::string_view Key() const override { return ConfigKey; }
    void UpgradeVersion() override;

    std::string serviceUrl = DevelopmentServiceUrl;
    std::string appStoreId;  // another platform's; not read here
    bool useDifferentAppIdInEditor = false;
    std::string applicationIdentifier;
    std::string editorIdfa = "11122233-0000-0000-0000-000000000000";
    std::string bannerHtmlContainer;
    bool queryForBanners = true;
    bool queryForEmbeddedSquare = true;
    bool queryForInterstitials = true;
    bool queryForRewarded = true;
};

}  // namespace Tessaril::CrossPromo::Nopa
