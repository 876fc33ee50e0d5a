// Localized text values and the components that keep them current.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "framework/localization/LocaleTextSetter.h"
#include "framework/localization/LocalizedTextSetter.h"
#include "platform/core/GameObject.h"

namespace Tessaril::Localization::test {
namespace {

using ::testing::ElementsAre;

// Each test begins with a started localization service on the small configuration, with an en-US
// device. Tests about components go through MakeSetter and read `texts`. Tests about plain values
// build a LocalizedText directly and need no frame.
class LocalizedTextTest : public LocalizationTest {
protected:
    // The configuration and the device language are in place before Start(), so the service comes
    // up in English. The check is an EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    LocalizedTextTest() {
        WriteConfig(SmallNode());
        SetDevice("en-US");
        EXPECT_TRUE(Start());
    }

    // A setter whose texts are recorded; `configure` runs before it starts.
    template <class T = LocalizedTextSetter>
    T& MakeSetter(const std::function<void(T&)>& configure) {
        auto& go = platform::GameObject::Create("setter");
        T& setter = go.AddComponent<T>();
        configure(setter);
        // Subscribing comes before the frame below. The first text is handed on when the component
        // starts, and a later subscription would miss it.
        subscription = setter.textChanged.Add([this](const std::string& t) { texts.push_back(t); });
        context->RunFrame();  // Start
        return setter;
    }

    std::vector<std::string> texts;
    // Holds one subscription at a time: a second MakeSetter call in the same test overwrites the
    // first.
    platform::Subscription subscription;
};

TEST_F(LocalizedTextTest, SetterHandsOnTheTranslationAtStartAndOnEachLanguageChange) {
    LocalizedTextSetter& setter =
        MakeSetter<LocalizedTextSetter>([](LocalizedTextSetter& s) { s.localizedText.Reset("hello"); });
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Hello");
    // Emptied so that "Hallo" can come from the language change alone and not from the start.
    texts.clear();
    Service().SetActiveLanguage("German");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Hallo");
    EXPECT_TRUE(setter.RegisteredInLocalizationService);

    // The component must be gone before the next language change, which then has to leave `texts`
    // empty. The `setter` reference dangles from here on and must not be used again.
    platform::DestroyImmediate(&setter.gameObject());
    texts.clear();
    Service().SetActiveLanguage("French");
    EXPECT_TRUE(texts.empty());
}

// The first setter has just the old key, so "hello" moves over and the old field is emptied. The
// second has both filled: localizedText keeps "hello", and "old" appears in the error.
TEST_F(LocalizedTextTest, AnOlderKeyMovesIntoAnEmptyValueOnly) {
    LocalizedTextSetter& moved =
        MakeSetter<LocalizedTextSetter>([](LocalizedTextSetter& s) { s.localizedStringKey = "hello"; });
    EXPECT_EQ(moved.localizedText.key, "hello");
    EXPECT_TRUE(moved.localizedStringKey.empty());
    EXPECT_EQ(texts.back(), "Hello");

    platform::LogCapture log;
    LocaleTextSetter& kept = MakeSetter<LocaleTextSetter>([](LocaleTextSetter& s) {
        s.localizedStringKey = "old";
        s.localizedText.Reset("hello");
    });
    EXPECT_TRUE(log.Contains(platform::LogType::Error,
                             "LocalizedTextSetter contains legacy localization key (old), but it cannot be restored to "
                             "already filled localizedText (hello)."));
    EXPECT_EQ(kept.localizedText.key, "hello");
}

TEST_F(LocalizedTextTest, ValueRecomputesAtOnceOrWhenReadDependingOnItsListeners) {
    std::vector<std::string> journal;
    LocalizedText value("coins", false, {"3"});
    platform::Subscription updated = value.ValueUpdated.Add([&] { journal.push_back("updated"); });
    value.MarkDirty();  // no BecameDirty listener: recomputed at once
    EXPECT_FALSE(value.IsDirty());
    EXPECT_EQ(value.Value(), "3 coins");

    // Between BeginEdit and EndEdit a dirty value is left alone, so "3 coins" becomes "4 coins" in
    // one recomputation at EndEdit, which adds the second "updated" to the journal.
    value.BeginEdit();
    value.parameters = {"4"};
    value.MarkDirty();  // batch open: waits
    EXPECT_TRUE(value.IsDirty());
    value.EndEdit();
    EXPECT_FALSE(value.IsDirty());
    EXPECT_EQ(value.Value(), "4 coins");

    // With this listener attached, MarkDirty logs "dirty" and leaves the value stale. The read of
    // Value() below does the work and adds the last "updated".
    platform::Subscription dirty = value.BecameDirty.Add([&] { journal.push_back("dirty"); });
    Service().SetActiveLanguage("German");
    value.MarkDirty();  // a listener: it decides when to read
    EXPECT_TRUE(value.IsDirty());
    EXPECT_EQ(value.Value(), "4 Münzen");
    EXPECT_THAT(journal, ElementsAre("updated", "updated", "dirty", "updated"));

    // With the second argument true the first one is the text itself, not a key, and "x" is not
    // put in for {0}.
    LocalizedText literal("{0} as is", true, {"x"});
    EXPECT_EQ(literal.Value(), "{0} as is");
}

TEST_F(LocalizedTextTest, AMalformedTranslationIsReportedAndShownUnformatted) {
    platform::LogCapture log;
    // The translation needs two parameters and gets one, so the raw text comes back with both
    // placeholders in it.
    LocalizedText value("pair", false, {"one"});
    EXPECT_EQ(value.Value(), "{0} and {1}");
    EXPECT_TRUE(log.Contains(platform::LogType::Error,
                             "Incorrect parameters count (1) in LocalizedText using localized string key \"pair\""));
}

}  // namespace
}  // namespace Tessaril::Localization::test
