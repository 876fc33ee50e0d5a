// The localization service: start-up language choice, the stored choice, lookups, observers, fonts, bidi data.
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "framework/core/Exceptions.h"
#include "framework/localization/GoogleSheetsCache.h"
#include "framework/localization/ILanguageChangeObserver.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageTranslationsCollection.h"
#include "framework/localization/SystemLanguage.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/FontLibrary.h"

namespace Tessaril::Localization::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The translated name repeats the name, and no culture or phrases are given: the start-up tests
// compare names alone, so a row needs no translation tree. The name goes in exactly as written
// because some rows depend on its letter case.
nlohmann::json Lang(const std::string& name, bool supported = true) {
    return {{"name", name}, {"translatedName", name}, {"isSupported", supported}};
}

// Every row is a full start and stop of the host within one fixture, so nothing may leak from one
// row to the next. The expected value is the configured spelling of the name, not the one derived
// from the device: "fr-CA" resolves to French, matches the entry "FRENCH", and "FRENCH" is what
// becomes active.
TEST_F(LocalizationTest, StartLanguageFollowsTheDeviceThenTheFallbackChain) {
    struct Case {
        const char* what;
        const char* device;
        nlohmann::json languages;
        const char* defaultLanguage;
        bool forceDefault;
        const char* expected;
    };
    // The rows cover the order of precedence. A forced default beats a configured device language;
    // otherwise the device language is taken if it is listed and supported, then the default, then
    // the first listed name containing "english" in any case, then the first entry. "Englsh"
    // therefore ends at "SimpleENGLISH", which stands before the exact "English" in the list.
    const Case cases[] = {
        {"device language configured", "de-DE", {Lang("English"), Lang("German")}, "English", false, "German"},
        {"device language matched in any case", "fr-CA", {Lang("english"), Lang("FRENCH")}, "English", false, "FRENCH"},
        {"device language not configured", "it-IT", {Lang("German"), Lang("English")}, "English", false, "English"},
        {"device language unsupported", "de-DE", {Lang("English"), Lang("German", false)}, "English", false, "English"},
        {"misspelt default: first name containing english",
         "it-IT",
         {Lang("German"), Lang("SimpleENGLISH"), Lang("English")},
         "Englsh",
         false,
         "SimpleENGLISH"},
        {"misspelt default, no english: first language",
         "it-IT",
         {Lang("French"), Lang("German")},
         "Klingon",
         false,
         "French"},
        {"forced default", "de-DE", {Lang("English"), Lang("German")}, "English", true, "English"},
        {"traditional Chinese by region",
         "zh-TW",
         {Lang("ChineseSimplified"), Lang("ChineseTraditional")},
         "ChineseSimplified",
         false,
         "ChineseTraditional"},
        {"no locale on the device", nullptr, {Lang("German"), Lang("English")}, "English", false, "English"},
        {"POSIX locale name", "de_DE.UTF-8", {Lang("English"), Lang("German")}, "English", false, "German"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document has to be on disk before Start(), which drops the cached configuration and
        // reads it again.
        WriteConfig({{"languages", c.languages},
                     {"defaultLanguage", c.defaultLanguage},
                     {"forceDefaultLanguage", c.forceDefault}});
        SetDevice(c.device);
        ASSERT_TRUE(Start());
        EXPECT_EQ(ActiveName(), c.expected);
        // The host must be down before the next row starts another one. The store is emptied after
        // that, because a stored choice outranks the device language and could decide the next
        // row.
        Core::ShutDown(true);
        platform::Prefs::DeleteAll();
    }
}

// Covers the round trip of a player's choice: the device decides the first start, an explicit
// choice is written to the store, and the store decides the second start.
TEST_F(LocalizationTest, GermanDeviceStartsInGermanAndAStoredEnglishChoiceWinsAfterRestart) {
    WriteConfig({{"languages", {Lang("English"), Lang("German")}}});
    SetDevice("de-DE");
    ASSERT_TRUE(Start());
    EXPECT_EQ(ActiveName(), "German");

    Service().SetActiveLanguage("English");
    EXPECT_EQ(ActiveName(), "English");
    // The key is spelled out so that renaming it in the service fails here; choices already stored
    // under this name would no longer be found.
    EXPECT_EQ(platform::Prefs::GetString("Data/local/localeLang"), "English");

    Restart();
    // The device still asks for German, so English after this start can come only from the store
    // file that both contexts share.
    SetDevice("de-DE");
    ASSERT_TRUE(Start());
    EXPECT_EQ(ActiveName(), "English");
}

// Storing the choice depends on the data service. Without it, setting a language still works for
// the running session, but nothing reaches the store and the device language decides again at the
// next start.
TEST_F(LocalizationTest, WithoutADataServiceTheChoiceLastsOnlyUntilTheNextStart) {
    WriteConfig({{"languages", {Lang("English"), Lang("German")}}});
    SetDevice("de-DE");
    ASSERT_TRUE(Start(/*withDataService=*/false));
    Service().SetActiveLanguage("English");
    EXPECT_FALSE(platform::Prefs::HasKey("Data/local/localeLang"));

    Restart();
    SetDevice("de-DE");
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(ActiveName(), "German");
}

TEST_F(LocalizationTest, StartUpReportsEachStepOfTheChoice) {
    WriteConfig({{"languages", {Lang("English"), Lang("German")}}, {"defaultLanguage", "English"}});
    SetDevice("it-IT");
    // The capture has to exist before Start(), since the lines of interest are written during
    // start-up. They follow one identifier through the steps: "it-IT" resolves to Italian, the
    // save step leaves it as Italian because nothing is stored, and the fallback turns it into
    // English because Italian is not in the list.
    platform::LogCapture log;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(log.Contains("Resolved initial language identifier: 'Italian'."));
    EXPECT_TRUE(log.Contains("Language identifier after save: 'Italian'."));
    EXPECT_TRUE(log.Contains("Language identifier after fallback: 'English'."));
    EXPECT_TRUE(log.Contains("Starting localization with language identifier 'English'."));
}

// A node that names a default but lists no languages is a tolerated configuration: start-up
// reports success and logs an error, and callers must then expect a null active language.
TEST_F(LocalizationTest, NodeWithoutLanguageListStartsWithNoActiveLanguage) {
    WriteConfig({{"defaultLanguage", "English"}});
    SetDevice("de-DE");
    platform::LogCapture log;
    ASSERT_TRUE(Start());
    EXPECT_EQ(Service().ActiveLanguage(), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "Language to set is null"));
    EXPECT_TRUE(Service().GetAllLanguages().empty());
}

// A lookup fills the output value even when it returns false, so a caller can show it without
// checking. With debug information on, the value describes the problem; with it off, it is the key
// itself, which for an empty key is an empty string.
TEST_F(LocalizationTest, LookupsAnswerWithThePhraseOrAUsableValue) {
    struct Case {
        const char* language;  // null: no language
        const char* key;
        bool debug;
        const char* value;
        bool found;
    };
    const Case cases[] = {
        {"German", "hello", false, "Hallo", true},
        {"GERMAN", "hello", false, "Hallo", true},  // the sub-tree "german" serves any case of the name
        {"French", "missing", true, "key not found in lang French / missing", false},
        {"French", "missing", false, "missing", false},
        {"German", "", true, "key is empty", false},
        {"German", "", false, "", false},
        {nullptr, "hello", true, "language is null / hello", false},
        {nullptr, "hello", false, "hello", false},
    };
    // The debug setting is part of the configuration document, so the table is walked once for
    // each value of the flag, with a new start in between, and rows meant for the other value are
    // skipped.
    for (bool debug : {false, true}) {
        nlohmann::json node = SmallNode();
        node["returnDebugInfoInLocalizedStrings"] = debug;
        WriteConfig(node);
        SetDevice("en-US");
        ASSERT_TRUE(Start());
        for (const Case& c : cases) {
            if (c.debug != debug) continue;
            SCOPED_TRACE(std::string(c.language ? c.language : "null") + "/" + c.key);
            // The language is fetched again after each start, so no pointer is carried across a
            // shutdown. A null name stands for a null language and skips GetLanguage() altogether.
            const ILanguage* language = c.language ? Service().GetLanguage(c.language) : nullptr;
            std::string value;
            EXPECT_EQ(Service().TryGetString(c.key, language, value), c.found);
            EXPECT_EQ(value, c.value);
        }
        Core::ShutDown(true);
        platform::Prefs::DeleteAll();
    }
}

TEST_F(LocalizationTest, LookupProblemsAreLogged) {
    WriteConfig(SmallNode());
    ASSERT_TRUE(Start());
    // Opened after Start(), so that start-up messages cannot satisfy the checks below.
    platform::LogCapture log;
    EXPECT_EQ(Service().GetString("missing", "French"), "missing");
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "Key 'missing' not found in localization data for 'French'"));
    std::string value;
    // The cast makes the argument a null language pointer; a bare nullptr could also match a
    // parameter built from a string.
    Service().TryGetString("hello", static_cast<const ILanguage*>(nullptr), value);
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "Language passed to 'TryGetString' is null."));
}

TEST_F(LocalizationTest, FormattedLookupsUseTheValuesAndReportMalformedPhrases) {
    WriteConfig(SmallNode());
    SetDevice("de-DE");
    ASSERT_TRUE(Start());
    // One value is enough for "{0} Münzen" but not for "{0} und {1}". The second phrase asks for
    // argument 1, which does not exist, and the formatting error reaches the caller instead of
    // being turned into a fallback text.
    const std::string five[] = {"5"};
    EXPECT_EQ(Service().GetStringFormat("coins", five), "5 Münzen");
    EXPECT_THROW(Service().GetStringFormat("pair", five), fmt::format_error);
    // A missing key comes back as it is, unformatted.
    EXPECT_EQ(Service().GetStringFormat("nothing {0}", five), "nothing {0}");
}

// Both refusals return null but differ in severity: a language listed as unsupported gives a
// warning, an unlisted one an error. The messages quote the name as the caller wrote it, hence the
// lower-case "klingon" although the entry says "Klingon".
TEST_F(LocalizationTest, LanguageLookupRefusesUnknownAndUnsupportedLanguages) {
    nlohmann::json node = SmallNode();
    node["languages"].push_back(Lang("Klingon", false));
    WriteConfig(node);
    ASSERT_TRUE(Start());
    platform::LogCapture log;
    EXPECT_EQ(Service().GetLanguage("klingon"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "Language `klingon` is in config, but is unsupported."));
    EXPECT_EQ(Service().GetLanguage("Elvish"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogType::Error,
                             "There's no language with identifier: 'Elvish' in the Localization Config Node."));
    // ElementsAre also fixes the order, which is that of the configuration; the unsupported entry
    // is left out.
    EXPECT_THAT(Service().GetAllLanguageNames(), ElementsAre("English", "German", "French"));
}

// A refused change leaves the active language as it was. The first check runs while exceptions are
// thrown; the later ones switch throwing off, so that the refusal shows up in the log and the
// unchanged state can be inspected.
TEST_F(LocalizationTest, SettingAMissingOrForeignLanguageIsRefused) {
    WriteConfig(SmallNode());
    SetDevice("en-US");
    ASSERT_TRUE(Start());
    // SetActiveLanguage accepts a name or a language pointer, so the null needs a type to select
    // the pointer form.
    EXPECT_THROW(Service().SetActiveLanguage(static_cast<const ILanguage*>(nullptr)), std::invalid_argument);

    Exceptions::SetThrowExceptions(false);
    platform::LogCapture log;
    Service().SetActiveLanguage("Elvish");
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "Exception has not been thrown!"));
    EXPECT_EQ(ActiveName(), "English");

    // This object has the name of a configured language but is not the instance the service holds.
    // The refusal shows that a pointer is judged by identity, so callers must pass what the
    // service itself returned.
    Language foreign("German", "Deutsch", false, "de-DE");
    Service().SetActiveLanguage(&foreign);
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "Attempting to set language 'German' but it is not defined"));
    EXPECT_EQ(ActiveName(), "English");
}

// The German device makes German the active language, so GetAllStrings(), which takes no language,
// must give the same phrases as asking for "german". The comparison ignores order, and an unknown
// name gives an empty list.
TEST_F(LocalizationTest, EveryPhraseOfALanguageCanBeListed) {
    WriteConfig(SmallNode());
    SetDevice("de-DE");
    ASSERT_TRUE(Start());
    EXPECT_THAT(Service().GetAllLocales("german"), UnorderedElementsAre("Hallo", "{0} Münzen", "{0} und {1}"));
    EXPECT_THAT(Service().GetAllStrings(), UnorderedElementsAre("Hallo", "{0} Münzen", "{0} und {1}"));
    EXPECT_TRUE(Service().GetAllLocales("Elvish").empty());
}

// Records what the service tells it; may act on the service from inside the change.
struct RecordingObserver : ILanguageChangeObserver {
    // Borrowed, not owned: the journal must outlive the observer. Several observers write to the
    // same one, which makes their order relative to each other visible.
    std::vector<std::string>* journal;
    std::string name;
    std::function<void()> onChange;
    RecordingObserver(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
    void OnRegisteredToLanguageChanges() override { journal->push_back(name + " registered"); }
    void OnUnregisteredFromLanguageChanges() override { journal->push_back(name + " unregistered"); }
    void OnLanguageChanged(const ILanguage* language) override {
        journal->push_back(name + " " + (language ? language->Name() : "none"));
        // Runs after the entry is written, so whatever the callback causes appears in the journal
        // behind the change that triggered it.
        if (onChange) onChange();
    }
};

// The single journal proves the order across observers and event. For one change the observers are
// told in order of registration, then the event is raised. Setting the language that is already
// active adds no entries.
TEST_F(LocalizationTest, ObserversHearEachChangeBeforeTheEventAndAreReleasedAtShutDown) {
    WriteConfig(SmallNode());
    SetDevice("en-US");
    ASSERT_TRUE(Start());
    std::vector<std::string> journal;
    RecordingObserver a(&journal, "a"), b(&journal, "b");
    Service().RegisterILanguageChangeObserver(&a);
    Service().RegisterILanguageChangeObserver(&b);
    // The subscription is kept in a local so that it spans every change in the test.
    platform::Subscription s = Service().LanguageChanged().Add(
        [&](const ILanguage* l) { journal.push_back("event " + (l ? l->Name() : std::string("none"))); });

    Service().SetActiveLanguage("German");
    Service().SetActiveLanguage("German");  // the same language: nothing
    Service().UnregisterILanguageChangeObserver(&b);
    Service().SetActiveLanguage("French");
    // Observer a is still registered here, and shutting down has to release it with the final "a
    // unregistered". The observers are locals of the test, so the service must let go of them
    // before they are destroyed.
    Core::Deinitialize();
    EXPECT_THAT(journal, ElementsAre("a registered", "b registered", "a German", "b German", "event German",
                                     "b unregistered", "a French", "event French", "a unregistered"));
}

// Fixes what happens when the list of observers changes during a round of notifications. In the
// German round a removes itself and adds c: b is still told, though a left before its turn, and c
// is not told until the next change. The French round then reaches b and c.
TEST_F(LocalizationTest, ObserversMayLeaveOrJoinWhileBeingTold) {
    WriteConfig(SmallNode());
    SetDevice("en-US");
    ASSERT_TRUE(Start());
    std::vector<std::string> journal;
    RecordingObserver a(&journal, "a"), b(&journal, "b"), c(&journal, "c");
    a.onChange = [&] {
        Service().UnregisterILanguageChangeObserver(&a);
        Service().RegisterILanguageChangeObserver(&c);
    };
    Service().RegisterILanguageChangeObserver(&a);
    Service().RegisterILanguageChangeObserver(&b);
    // Drops the two registration entries, leaving just what happens during the changes.
    journal.clear();
    Service().SetActiveLanguage("German");
    Service().SetActiveLanguage("French");
    EXPECT_THAT(journal, ElementsAre("a German", "a unregistered", "c registered", "b German", "b French", "c French"));
}

// Counts under its own lock: it hears from the registering thread and from the main thread at once.
struct CountingObserver : ILanguageChangeObserver {
    // Guards both fields below, since registration and language changes may call in on different
    // threads.
    std::mutex m;
    int registered = 0;
    std::string last;
    void OnRegisteredToLanguageChanges() override {
        std::lock_guard l(m);
        ++registered;
    }
    void OnUnregisteredFromLanguageChanges() override {}
    void OnLanguageChanged(const ILanguage* language) override {
        std::lock_guard l(m);
        // Reads the name without a null check, so this observer suits only tests in which every
        // change has a language.
        last = language->Name();
    }
};

TEST_F(LocalizationTest, ObserversMayRegisterFromOtherThreadsWhileChangesGoOn) {
    WriteConfig(SmallNode());
    SetDevice("en-US");
    ASSERT_TRUE(Start());
    CountingObserver observers[8];
    // Looked up once on the main thread and copied into the workers, which then touch nothing but
    // the service and their own observer.
    ILocalizationService* service = &Service();
    std::vector<std::thread> threads;
    for (auto& o : observers) threads.emplace_back([service, &o] { service->RegisterILanguageChangeObserver(&o); });
    // The start language is English and the first step sets German, so every step is a real change
    // rather than a repeat. The last step, n = 49, leaves English active.
    for (int n = 0; n < 50; ++n) service->SetActiveLanguage(n % 2 ? "English" : "German");
    // Joining first guarantees that all observers are registered before the final change. French
    // differs from the English left by the loop, so the change is announced to every one of them,
    // whichever changes each heard earlier.
    for (auto& t : threads) t.join();
    service->SetActiveLanguage("French");
    for (auto& o : observers) {
        // Read without the lock: the workers have ended and no further change is under way.
        EXPECT_EQ(o.registered, 1);
        EXPECT_EQ(o.last, "French");
        // The observers die with this test body, before the fixture is torn down, so the service
        // must not keep their addresses.
        service->UnregisterILanguageChangeObserver(&o);
    }
}

// A font with Liberation Sans only: no fallbacks for scripts it cannot draw.
platform::Font* LatinOnlyFont() {
    // The font has to be defined before Find() can return it by name. Having no fallback is what
    // makes Arabic fail with it, while the default font passes.
    platform::FontDefinition d;
    d.name = "LatinOnly";
    d.files[0] = {"LiberationSans-Regular.ttf"};
    platform::FontLibrary::Current().Define(d);
    return platform::Font::Find("LatinOnly");
}

// Font support has two sources: the configured list of unsupported languages and a scan of the
// language's phrases for characters the font cannot draw. The test needs a font that fails each
// way, and checks that the result of a scan is kept.
TEST_F(LocalizationTest, FontSupportIsCheckedAgainstEveryPhraseAndRemembered) {
    nlohmann::json node = SmallNode();
    node["languages"].push_back({{"name", "Arabic"}, {"rightToLeft", true}});
    node["languageTranslationsCollection"]["arabic"] = {{"hello", "مرحبا"}, {"coins", "{0} عملات"}};
    // The entry is written "french" while the language is named "French", so the match must ignore
    // case. It applies to one font: the Latin font below still passes for French.
    node["fontsConfiguration"] = {{{"fontName", "Arial"}, {"unsupportedLanguages", {"french"}}}};
    WriteConfig(node);
    ASSERT_TRUE(Start());
    platform::Font* latin = LatinOnlyFont();
    ASSERT_NE(latin, nullptr);
    platform::Font& arial = LocalizationService::DefaultFont();
    const ILanguage* arabic = Service().GetLanguage("Arabic");
    const ILanguage* german = Service().GetLanguage("German");

    platform::LogCapture log;
    EXPECT_FALSE(Service().FontSupportsLanguage(latin, arabic));
    // The Arabic phrases hold many characters this font lacks, yet one warning is expected, so the
    // log is not flooded with a line per character.
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("Unsupported character '"));
    EXPECT_FALSE(Service().FontSupportsLanguage(latin, arabic));  // remembered: no second scan
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1);
    // The umlaut in "Münzen" is covered by the Latin font, so a phrase outside plain ASCII is not
    // a failure in itself.
    EXPECT_TRUE(Service().FontSupportsLanguage(latin, german));
    EXPECT_TRUE(Service().FontSupportsLanguage(&arial, arabic));  // through its Noto fallback
    EXPECT_FALSE(Service().ValidateFont(&arial, "French"));       // configured as unsupported
    EXPECT_TRUE(Service().ValidateFont(latin, "French"));

    Service().SetActiveLanguage("Arabic");
    // For the active language the service returns a font to use rather than a yes or no: the given
    // font if it can draw the language, otherwise the default one. Going back to German therefore
    // gives the Latin font again.
    EXPECT_EQ(Service().ValidateFontForCurrentLanguage(latin), &arial);
    EXPECT_EQ(Service().ValidateFontForCurrentLanguage(&arial), &arial);
    Service().SetActiveLanguage("German");
    EXPECT_EQ(Service().ValidateFontForCurrentLanguage(latin), latin);

    // A missing font or language is a caller's error and throws; it is not reported as
    // "unsupported".
    EXPECT_THROW(Service().FontSupportsLanguage(nullptr, german), std::invalid_argument);
    EXPECT_THROW(Service().FontSupportsLanguage(latin, nullptr), std::invalid_argument);
}

// The bidi data is optional for start-up: whether the file is absent or unreadable, an error is
// logged and the host still starts.
TEST_F(LocalizationTest, BidiDataProblemsAreLoggedAndStartUpGoesOn) {
    WriteConfig(SmallNode());
    {
        // The fixture has already copied the shipped file into the temporary folder, so it must be
        // removed to produce the missing case.
        RemoveNbidi();
        platform::LogCapture log;
        ASSERT_TRUE(Start());
        EXPECT_TRUE(log.Contains(platform::LogType::Error, "Could not find nbidi asset under Localization/nbidi!"));
        EXPECT_EQ(Service().ApplyBiDi("abc \xD7\x90\xD7\x91"), "abc \xD7\x91\xD7\x90");  // still reorders
        // Ends the first host so that the next Start() loads the bidi data again and meets the
        // broken file.
        Core::ShutDown(true);
    }
    {
        // Cut off after the colon, so the parser fails. The check below compares just the start of
        // the message, as the rest is the JSON library's own wording.
        WriteNbidi("{ \"mirroring\": ");
        platform::LogCapture log;
        ASSERT_TRUE(Start());
        EXPECT_TRUE(log.Contains(platform::LogType::Error, "Could not read nbidi data.\n[json.exception.parse_error"));
    }
}

// The expected strings are in visual order. A mark placed before Hebrew text comes out last,
// because the whole line is reversed. The brackets change places and are mirrored as well; without
// mirroring the result would begin with ")ab(".
TEST_F(LocalizationTest, ApplyBiDiMarksAndReordersRightToLeftText) {
    WriteConfig(SmallNode());
    WriteNbidi(R"({"mirroring": true, "arabicShaping": false})");
    ASSERT_TRUE(Start());
    // Hebrew first: a right-to-left mark, then the whole line reversed, brackets mirrored.
    EXPECT_EQ(Service().ApplyBiDi("\xD7\xA9\xD7\x9C (ab)"), "(ab) \xD7\x9C\xD7\xA9\xE2\x80\x8F");
    // Latin first: no mark; only the Hebrew run turns.
    EXPECT_EQ(Service().ApplyBiDi("ab \xD7\xA9\xD7\x9C"), "ab \xD7\x9C\xD7\xA9");
}

TEST_F(LocalizationTest, TheShippedNodeTranslatesThePrivacyPopupInEveryLanguage) {
    // Points at the real content instead of the temporary folder, so this test checks the shipped
    // configuration. It must happen before Start() reads the document; the key-value store stays
    // in the temporary folder.
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    SetDevice("en-US");
    ASSERT_TRUE(Start());
    // A superset check lets languages be added to the shipped node without touching this test,
    // while removing one of these five fails it.
    EXPECT_THAT(Service().GetAllLanguageNames(),
                ::testing::IsSupersetOf({"English", "German", "French", "Spanish", "Arabic"}));
    EXPECT_TRUE(Service().GetLanguage("Arabic")->RightToLeft());
    EXPECT_FLOAT_EQ(Service().LineHeightOffset("Arial"), 0.94873f);
    const char* keys[] = {"pp_popup_title",      "pp_popup_contents_both", "pp_privacy_policy_button_label",
                          "pp_tos_button_label", "pp_ack_button_label",    "pp_cancel_label"};
    for (const ILanguage* language : Service().GetAllLanguages()) {
        for (const char* key : keys) {
            std::string value;
            // The return value is what proves a translation exists: a missing key yields the key
            // itself or a debug text, so a non-empty value alone would pass.
            EXPECT_TRUE(Service().TryGetString(key, language, value)) << language->Name() << " " << key;
            EXPECT_FALSE(value.empty());
        }
        EXPECT_TRUE(Service().FontSupportsLanguage(&LocalizationService::DefaultFont(), language)) << language->Name();
    }
    EXPECT_EQ(Service().GetString("pp_ack_button_label", "English"), "Accept & Continue");
}

// An explicit culture name wins over the table, as "de-AT" does for German. The table is consulted
// when the name is empty, giving "de_DE". A malformed name gives the invariant culture and does
// not fall back to the table, although German is in it.
TEST(LanguageTest, CultureComesFromItsNameTheTableOrIsInvariant) {
    struct Case {
        const char* name;
        const char* cultureInfoName;
        const char* expected;  // ICU's base name
    };
    const Case cases[] = {
        {"German", "de-AT", "de_AT"}, {"German", "", "de_DE"},          {"ChineseTraditional", "", "zh_HK"},
        {"Elvish", "", ""},           {"German", "not a culture!", ""},
    };
    for (const Case& c : cases) {
        Language language(c.name, c.name, false, c.cultureInfoName);
        EXPECT_STREQ(language.CultureInfo().getBaseName(), c.expected) << c.name << " / " << c.cultureInfoName;
    }
}

// These names must match those used in the configuration, since start-up looks for the device's
// language by name. Chinese is split by region or script: TW, HK and Hant give the traditional
// form, CN the simplified one. An unknown or empty culture gives "Unknown".
TEST(SystemLanguageTest, CulturesMapToTheConfigurationsLanguageNames) {
    struct Case {
        const char* culture;
        const char* expected;
    };
    const Case cases[] = {{"de-DE", "German"},
                          {"pt-BR", "Portuguese"},
                          {"zh-CN", "ChineseSimplified"},
                          {"zh-TW", "ChineseTraditional"},
                          {"zh-HK", "ChineseTraditional"},
                          {"zh-Hant", "ChineseTraditional"},
                          {"nb-NO", "Norwegian"},
                          {"he-IL", "Hebrew"},
                          {"", "Unknown"},
                          {"xx-YY", "Unknown"}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguages::Name(SystemLanguages::FromCultureName(c.culture)), c.expected) << c.culture;
}

TEST(AuthoringRecordsTest, TranslationsWriteTheirTreeAndSheetsFindTheirPreferredId) {
    LanguageTranslationsCollection collection;
    // Empty phrase keys and unnamed languages are dropped when the tree is written. Language names
    // become lower case, beyond ASCII too ("ÉLF" to "élf"), which is the form of the sub-trees
    // that lookups read.
    collection.languageTranslations = {{"German", {{"hello", "Hallo"}, {"", "dropped"}}},
                                       {"", {{"orphan", "dropped"}}},
                                       {"ÉLF", {{"hello", "Mae govannen"}}}};
    EXPECT_EQ(collection.ToTree(),
              nlohmann::json({{"german", {{"hello", "Hallo"}}}, {"élf", {{"hello", "Mae govannen"}}}}));

    // Names and ids are parallel lists: "translations" is at index 1, so its id is "202". An
    // unknown name gives an empty id.
    GoogleSheetsCache sheets;
    sheets.sheetsNames = {"languages", "translations"};
    sheets.sheetsGuids = {"101", "202"};
    sheets.preferredSheet = "translations";
    EXPECT_EQ(sheets.PreferredSheetGuid(), "202");
    sheets.preferredSheet = "other";
    EXPECT_EQ(sheets.PreferredSheetGuid(), "");
    sheets.preferredSheet = "translations";
    // The name is still at index 1 but the id list now has one entry, so the result must be empty
    // rather than a read past the end.
    sheets.sheetsGuids = {"101"};
    EXPECT_EQ(sheets.PreferredSheetGuid(), "");
}

}  // namespace
}  // namespace Tessaril::Localization::test
