#pragma once
// Lays out one label's text: the translation of a key (or a literal text) with its parameters, in a letter case,
// in a font that can draw it (else the default font), in display order when it holds right-to-left text, and
// fitted into the label's rectangle by wrapping into more lines and scaling the font size down. It follows the
// active language as an observer of the localization service. Work happens only when something changed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/TextCaseFormat.h"
#include "framework/localization/ILanguageChangeObserver.h"
#include "framework/localization/ILocalizedLabel.h"
#include "framework/localization/Paragraph.h"
#include "framework/localization/WrapMode.h"
#include "platform/core/Ref.h"
#include "platform/ui/Font.h"

namespace Tessaril::Localization {

class ILocalizationService;

// What measuring needs of the label and its font, taken once per update.
struct LabelMetrics {
    const platform::Font* font = nullptr;
    int fontSize = 0;  // the label's unscaled size
    platform::FontStyle fontStyle = platform::FontStyle::Normal;
    int32_t spaceWidth = 0;  // advance of the space glyph, glyph units
    float lineHeight = 0;    // the font's line height plus its configured offset
    float pixelScale = 1;
    float lineSpacing = 1;
    float maximumWidth = 0;
    float maximumHeight = 0;
    bool richText = false;
};

class LocalizedLabelController : public ILanguageChangeObserver {
public:
    ILocalizedLabel* label = nullptr;
    std::string localizedStringKey;  // older name: localeKey
    bool useNonLocalizedTextInput = false;
    std::string nonLocalizedText;
    bool useLanguageFontForNonLocalized = false;
    std::vector<std::string> parameters;
    TextCaseFormat caseFormat = TextCaseFormat::Raw;
    WrapMode wrapMode = WrapMode::NotAllowed;
    int32_t maxWrapLines = 0;  // most lines a wrap may make; <= 0: no limit
    platform::Ref<platform::Font> initialFont;
    bool UsingReplacementFont = false;
    bool RegisteredInLocalizationService = false;
    float PreferredWidth = 0;
    float PreferredHeight = 0;
    bool isDirty = true;
    bool alwaysApplyBiDi = false;
    std::u32string inclusiveWordSplitChars = U"\uFF0C\u3002\u3001";  // end a word and stay in it
    std::u32string exclusiveWordSplitChars = U" \n\r\f";             // end a word and are dropped
    std::vector<std::string> linesSplitStrings = {"\r\n", "\n", "\r"};

    LocalizedLabelController() = default;
    ~LocalizedLabelController() override;
    LocalizedLabelController(const LocalizedLabelController&) = delete;
    LocalizedLabelController& operator=(const LocalizedLabelController&) = delete;

    void Initialize(ILocalizedLabel* lbl);
    void Deinitialize();

    // A key (a null key is logged and taken as empty), optionally with parameters.
    void SetText(const char* key);
    void SetText(std::string_view key);
    void SetText(std::string_view key, std::span<const std::string> values);
    void SetText(std::string_view key, std::string_view p0);
    void SetText(std::string_view key, std::string_view p0, std::string_view p1);
    void SetText(std::string_view key, std::string_view p0, std::string_view p1, std::string_view p2);
    // A literal text (a null text is logged and taken as empty), optionally with parameters.
    void SetNonLocalizedText(const char* text);
    void SetNonLocalizedText(std::string_view text);
    void SetNonLocalizedText(std::string_view text, std::span<const std::string> values);
    void SetNonLocalizedText(std::string_view text, std::string_view p0);
    void SetNonLocalizedText(std::string_view text, std::string_view p0, std::string_view p1);
    void SetNonLocalizedText(std::string_view text, std::string_view p0, std::string_view p1, std::string_view p2);
    // Overwrites the first parameters and appends the rest; later ones stay.
    void SetParameters(std::span<const std::string> values);
    void SetParameters(std::string_view p0);
    void SetParameters(std::string_view p0, std::string_view p1);
    void SetParameters(std::string_view p0, std::string_view p1, std::string_view p2);
    // Pads with empty texts up to `idx`; a negative index is a programming error.
    void SetParameterValue(int idx, std::string_view parameterValue);

    void MarkDirty() { isDirty = true; }
    void UpdateIfDirty();

    platform::Font* InitialFont() const { return initialFont.get(); }
    void SetInitialFont(platform::Font* font);
    bool UseLanguageFontForNonLocalized() const { return useLanguageFontForNonLocalized; }
    void SetUseLanguageFontForNonLocalized(bool value);
    void SetAlwaysApplyBiDi(bool value);

    void OnRegisteredToLanguageChanges() override { RegisteredInLocalizationService = true; }
    void OnUnregisteredFromLanguageChanges() override { RegisteredInLocalizationService = false; }
    void OnLanguageChanged(const ILanguage* language) override;

    // The layout steps, on the metrics of one update (tests and benchmarks drive them directly).
    // The text as words in logical order, measured.
    void BuildParagraph(std::string_view text, const LabelMetrics& metrics, Paragraph& out);
    // Width and height of a paragraph at the label's unscaled size.
    static void Measure(const Paragraph& paragraph, const LabelMetrics& metrics, float& width, float& height);
    // min(max height / height, max width / width, 1); 0 for a paragraph without lines.
    static float ResizeScale(const Paragraph& paragraph, const LabelMetrics& metrics);
    // Greedy wrap of `source` to lines of at most `target` glyph units.
    static void WrapToTarget(const Paragraph& source, int32_t target, int32_t spaceWidth, Paragraph& out);
    // The paragraph to show and its scale, for a paragraph whose scale `scale` is below 1.
    const Paragraph& FitByWrapping(const Paragraph& paragraph, float scale, const LabelMetrics& metrics,
                                   float& resultScale);
    // The text of a paragraph: words separated by a space where the text had one, line feeds between lines
    // (each followed by a right-to-left mark when the text starts with a right-to-left letter).
    static std::string BuildText(const Paragraph& paragraph);
    // The text with rich-text tags taken out.
    static std::string StripRichTextTags(std::string_view text);

private:
    std::string TranslatedString();
    void ApplyParameters(std::span<const std::string> values);
    void Changed();
    void RegisterIfNeeded();
    platform::Font* ChooseFont(const std::string& shown, ILocalizationService* service);
    std::string DisplayForm(const std::string& text, ILocalizationService* service);

    std::vector<Word> wordStore_;
    std::vector<int32_t> order_;  // reused across updates, so their texts keep their buffers
    Paragraph paragraph_;
    Paragraph scratch_[2];
    std::string measureScratch_;
    std::u32string codePoints_;
};

}  // namespace Tessaril::Localization
