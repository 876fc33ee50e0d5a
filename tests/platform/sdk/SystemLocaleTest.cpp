/*
 * Checks how a user's locale is picked from environment variables and turned into a culture and a
 * region. Both tests are tables: one passes a fake environment to the lookup, the other
 * initialises the provider with a locale string inside a fresh engine context and reads back
 * language and country.
 */
#include "platform/sdk/SystemLocale.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/core/EngineContext.h"

namespace platform {
namespace {

TEST(SystemLocaleTest, PlatformLocaleFollowsPosixPrecedence) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL beats LC_MESSAGES, which beats LANG. A winning C or POSIX means no locale at all:
    // LC_ALL=C hides LANG=de_DE, whereas an empty LC_ALL lets it through.
    const std::pair<Env, std::optional<std::string>> cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr_FR.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "pt_BR"}}, "pt_BR"},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, "de_DE"},  // empty means unset
        {{{"LANG", "de_DE"}, {"LC_ALL", "C"}}, std::nullopt},
        {{{"LANG", "C.UTF-8"}}, std::nullopt},
        {{{"LANG", "POSIX"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [env, expected] : cases) {
        // Same contract as getenv: null for an unset name, otherwise a pointer into the env entry,
        // which outlives the call.
        auto found = SystemLocaleProvider::PlatformDefaultLocale([&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(found, expected) << (env.empty() ? "(empty)" : env.begin()->second);
    }
}

TEST(SystemLocaleTest, CultureAndRegionFromTheLocale) {
    struct Case {
        std::optional<std::string> locale;
        std::string culture, language, region;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt-BR", "pt", "BR"},
        {"en-GB", "en-GB", "en", "GB"},
        {"sr_RS@latin", "sr-RS", "sr", "RS"},
        {"iw_IL", "he-IL", "he", "IL"},  // legacy code normalised
        {"de", "de", "de", "IV"},        // no country: the current region stays
        {"en_XX", "en", "en", "IV"},     // unknown country: language alone
        {"zz_QQ", "", "iv", "IV"},       // unknown language: invariant culture
        {"###", "", "iv", "IV"},
        {std::nullopt, "", "iv", "IV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.value_or("(none)"));
        // The provider's state goes with the context, so a new one per case starts uninitialised,
        // as the next checks require.
        EngineContext context;
        EXPECT_FALSE(SystemLocaleProvider::IsInitialized());
        EXPECT_TRUE(SystemLocaleProvider::CultureInfo().IsInvariant()) << "invariant until initialised";
        SystemLocaleProvider::Initialize(c.locale);
        EXPECT_TRUE(SystemLocaleProvider::IsInitialized());
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().name, c.culture);
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName(), c.language);
        EXPECT_EQ(SystemLocaleProvider::RegionInfo().TwoLetterISORegionName(), c.region);
    }
}

}  // namespace
}  // namespace platform
