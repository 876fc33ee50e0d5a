/*
 * Turns a phrase key or a plain text into the laid-out string a label shows. Each setter stores
 * its input and calls Changed, which marks the controller dirty and tries UpdateIfDirty at once.
 * The update resolves and cases the text, picks a font, splits the text into measured words, wraps
 * or scales them if the label resizes, and hands the result to the label. Layout works on
 * logical-order text, and right-to-left reordering comes last. Paragraphs hold pointers into a
 * word store that the next layout overwrites. The update needs a label, an initial font and an
 * initialized core, and otherwise stays pending.
 */
#include "framework/localization/LocalizedLabelController.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/core/Config.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/TextUtility.h"
#include "framework/localization/BidiEngine.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/localization/ILanguage.h"
#include "framework/localization/ILocalizationService.h"
#include "framework/localization/LocalizationConfigNode.h"
#include "framework/localization/LocalizationService.h"
#include "framework/localization/PhraseScanner.h"
#include "framework/localization/UnicodeText.h"
#include "platform/core/EngineContext.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

// The line-break entry that every paragraph shares by address. Layout code recognises it by
// isNewLine, so it must never be measured or printed as a word.
const Word Word::NewLine{"", false, 0, true, 0, false};

namespace {

constexpr char kRightToLeftMark[] = "\xE2\x80\x8F";  // U+200F

// Accepts letters, non-spacing marks, decimal digits and connector punctuation such as the
// underscore. A hyphen is refused, so "<line-height=20>" does not count as a tag: the name stops
// at "line" and neither ">" nor "=" follows.
bool IsRegexWordChar(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_NON_SPACING_MARK:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_CONNECTOR_PUNCTUATION:
            return true;
        default:
            return false;
    }
}
// Takes the decimal digits of any script, not just 0 to 9.
bool IsRegexDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

// Length of the rich-text tag at `at` ("<b>", "</color>", "<color=#ff0000>", "<color=\"#ff0000\">",
// "<size=20>"), or 0 when none starts there.
std::size_t TagLength(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '<') return 0;
    // Returns the index just past the run of accepted characters that starts at i, or i itself
    // when the run is empty. The copy in next keeps a refused character unconsumed.
    auto words = [&](std::size_t i, bool (*accept)(char32_t)) {
        while (i < text.size()) {
            std::size_t next = i;
            if (!accept(UnicodeText::NextCodePoint(text, next))) break;
            i = next;
        }
        return i;
    };
    // <\/?\w+>
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    std::size_t end = words(i, IsRegexWordChar);
    if (end > i && end < text.size() && text[end] == '>') return end + 1 - at;
    // <\w+=("?#\w+"?|\d+)>
    i = at + 1;
    // The second form has a value after "=". Any value other than "#" with word characters or
    // plain digits gives 0, so "<color=red>" is kept and measured as ordinary text.
    end = words(i, IsRegexWordChar);
    if (end == i || end >= text.size() || text[end] != '=') return 0;
    i = end + 1;
    std::size_t j = i;
    // The quotes are optional one by one and need not pair up. If the "#" form fails, the digits
    // are tried again from i, before any quote, so a quoted number is not a tag.
    if (j < text.size() && text[j] == '"') ++j;
    if (j < text.size() && text[j] == '#') {
        std::size_t k = words(j + 1, IsRegexWordChar);
        if (k > j + 1) {
            if (k < text.size() && text[k] == '"') ++k;
            if (k < text.size() && text[k] == '>') return k + 1 - at;
        }
    }
    end = words(i, IsRegexDigit);
    if (end > i && end < text.size() && text[end] == '>') return end + 1 - at;
    return 0;
}

// These marks steer text direction and are invisible, so a font lacking them can still draw the
// text.
bool IsBidiMark(char32_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

}  // namespace

// The service keeps plain pointers to its observers, so a registered controller has to leave the
// set before its memory goes. With no current engine context the service is not looked up at all.
LocalizedLabelController::~LocalizedLabelController() {
    if (RegisteredInLocalizationService && platform::EngineContext::TryCurrent())
        if (auto* service = Core::GetService<ILocalizationService>()) service->UnregisterILanguageChangeObserver(this);
}

// Stores the label and registers for language changes, but draws nothing: the first output comes
// from a later setter or UpdateIfDirty call.
void LocalizedLabelController::Initialize(ILocalizedLabel* lbl) {
    label = lbl;
    RegisterIfNeeded();
}

void LocalizedLabelController::Deinitialize() {
    if (RegisteredInLocalizationService)
        if (auto* service = Core::GetService<ILocalizationService>()) service->UnregisterILanguageChangeObserver(this);
    // Cleared even when no service was found, so the destructor does not try to unregister again.
    RegisteredInLocalizationService = false;
}

void LocalizedLabelController::RegisterIfNeeded() {
    if (RegisteredInLocalizationService) return;
    if (auto* service = Core::GetService<ILocalizationService>()) service->RegisterILanguageChangeObserver(this);
}

// The argument is ignored because the update asks the service for the active language itself.
void LocalizedLabelController::OnLanguageChanged(const ILanguage*) { Changed(); }

// When the update cannot run yet, for example because the label is inactive, the dirty mark
// survives and a later UpdateIfDirty does the work.
void LocalizedLabelController::Changed() {
    MarkDirty();
    UpdateIfDirty();
}

// ---- inputs ----

void LocalizedLabelController::SetText(const char* key) {
    // A null key is logged and becomes an empty key, because building a string_view from a null
    // pointer is undefined.
    if (!key) Log::Warning("Setting null reference as a key. Make sure this was intended!");
    SetText(std::string_view(key ? key : ""));
}

// Parameters from earlier calls stay in place and are applied to the new key as well.
void LocalizedLabelController::SetText(std::string_view key) {
    useNonLocalizedTextInput = false;
    localizedStringKey = key;
    Changed();
}

void LocalizedLabelController::SetText(std::string_view key, std::span<const std::string> values) {
    useNonLocalizedTextInput = false;
    localizedStringKey = key;
    ApplyParameters(values);
    Changed();
}

void LocalizedLabelController::SetText(std::string_view key, std::string_view p0) {
    const std::string v[] = {std::string(p0)};
    SetText(key, v);
}
void LocalizedLabelController::SetText(std::string_view key, std::string_view p0, std::string_view p1) {
    const std::string v[] = {std::string(p0), std::string(p1)};
    SetText(key, v);
}
void LocalizedLabelController::SetText(std::string_view key, std::string_view p0, std::string_view p1,
                                       std::string_view p2) {
    const std::string v[] = {std::string(p0), std::string(p1), std::string(p2)};
    SetText(key, v);
}

void LocalizedLabelController::SetNonLocalizedText(const char* text) {
    if (!text) Log::Warning("Setting null reference as a text. Make sure this was intended!");
    SetNonLocalizedText(std::string_view(text ? text : ""));
}

void LocalizedLabelController::SetNonLocalizedText(std::string_view text) {
    useNonLocalizedTextInput = true;
    nonLocalizedText = text;
    Changed();
}

void LocalizedLabelController::SetNonLocalizedText(std::string_view text, std::span<const std::string> values) {
    useNonLocalizedTextInput = true;
    nonLocalizedText = text;
    ApplyParameters(values);
    Changed();
}

void LocalizedLabelController::SetNonLocalizedText(std::string_view text, std::string_view p0) {
    const std::string v[] = {std::string(p0)};
    SetNonLocalizedText(text, v);
}
void LocalizedLabelController::SetNonLocalizedText(std::string_view text, std::string_view p0, std::string_view p1) {
    const std::string v[] = {std::string(p0), std::string(p1)};
    SetNonLocalizedText(text, v);
}
void LocalizedLabelController::SetNonLocalizedText(std::string_view text, std::string_view p0, std::string_view p1,
                                                   std::string_view p2) {
    const std::string v[] = {std::string(p0), std::string(p1), std::string(p2)};
    SetNonLocalizedText(text, v);
}

// Grows the list but never shrinks it: values {"x"} over parameters {"a", "b", "c"} leave {"x",
// "b", "c"}. It does not refresh the label, so callers follow it with Changed.
void LocalizedLabelController::ApplyParameters(std::span<const std::string> values) {
    if (parameters.size() < values.size()) parameters.resize(values.size());
    std::copy(values.begin(), values.end(), parameters.begin());
}

void LocalizedLabelController::SetParameters(std::span<const std::string> values) {
    ApplyParameters(values);
    Changed();
}
void LocalizedLabelController::SetParameters(std::string_view p0) {
    const std::string v[] = {std::string(p0)};
    SetParameters(v);
}
void LocalizedLabelController::SetParameters(std::string_view p0, std::string_view p1) {
    const std::string v[] = {std::string(p0), std::string(p1)};
    SetParameters(v);
}
void LocalizedLabelController::SetParameters(std::string_view p0, std::string_view p1, std::string_view p2) {
    const std::string v[] = {std::string(p0), std::string(p1), std::string(p2)};
    SetParameters(v);
}

void LocalizedLabelController::SetParameterValue(int idx, std::string_view parameterValue) {
    // Index 0 is the first parameter. The return keeps a negative index away from the vector
    // should Throw come back.
    if (idx < 0) {
        Exceptions::Throw(std::out_of_range("Index has to be greater than 0"));
        return;
    }
    // Skipped slots become empty strings: index 3 on a list of one gives four entries, with 1 and
    // 2 empty.
    if (parameters.size() <= static_cast<std::size_t>(idx)) parameters.resize(static_cast<std::size_t>(idx) + 1);
    parameters[static_cast<std::size_t>(idx)] = parameterValue;
    Changed();
}

void LocalizedLabelController::SetInitialFont(platform::Font* font) {
    initialFont = platform::Ref<platform::Font>(font);
    Changed();
}

void LocalizedLabelController::SetUseLanguageFontForNonLocalized(bool value) {
    // Setting the same value again returns early and so avoids a full layout.
    if (useLanguageFontForNonLocalized == value) return;
    useLanguageFontForNonLocalized = value;
    Changed();
}

void LocalizedLabelController::SetAlwaysApplyBiDi(bool value) {
    if (alwaysApplyBiDi == value) return;
    alwaysApplyBiDi = value;
    Changed();
}

// ---- update ----

std::string LocalizedLabelController::TranslatedString() {
    // The label may be null here, in which case the error is logged without a context.
    auto reportFormatError = [&](const std::string& key, const fmt::format_error& e) {
        Log::ErrorFormat(label ? label->Context() : nullptr,
                         "Incorrect parameters count ({0}) in label using translated string key \"{1}\". "
                         "FormatException message: {2}",
                         parameters.size(), key, e.what());
    };
    if (useNonLocalizedTextInput) {
        // Without parameters the text bypasses the formatter, so braces in it appear literally.
        if (parameters.empty()) return nonLocalizedText;
        try {
            return CompositeFormat::Format(nonLocalizedText, parameters);
        } catch (const fmt::format_error& e) {
            reportFormatError(nonLocalizedText, e);
            // A text whose placeholders do not match the parameters is shown unformatted instead
            // of letting the exception leave the update.
            return nonLocalizedText;
        }
    }
    auto* service = Core::GetService<ILocalizationService>();
    // With no service the key itself is shown.
    if (!service) return localizedStringKey;
    if (parameters.empty()) return service->GetString(localizedStringKey);
    try {
        return service->GetStringFormat(localizedStringKey, parameters);
    } catch (const fmt::format_error& e) {
        reportFormatError(localizedStringKey, e);
        return service->GetString(localizedStringKey);
    }
}

// Without a service the reordering still works, through the engine context's own BidiEngine.
std::string LocalizedLabelController::DisplayForm(const std::string& text, ILocalizationService* service) {
    if (service) return service->ApplyBiDi(text);
    return platform::EngineContext::Current().Get<BidiEngine>().DisplayForm(text);
}

// Expects the label and the initial font to be set, which UpdateIfDirty checks first. Returns
// either the initial font or the default one.
platform::Font* LocalizedLabelController::ChooseFont(const std::string& shown, ILocalizationService* service) {
    platform::Font* initial = initialFont.get();
    auto drawsAll = [&]() {
        for (std::size_t i = 0; i < shown.size();) {
            const char32_t c = UnicodeText::NextCodePoint(shown, i);
            // Characters above U+FFFF are not tested, so one of them alone never causes a switch
            // to the default font.
            if (c > 0xFFFF || PhraseScanner::IsAlwaysSupported(c) || IsBidiMark(c)) continue;
            // The first missing character decides, so one warning is logged per check however many
            // are missing.
            if (!initial->HasCharacter(c)) {
                std::string character;
                UnicodeText::AppendUtf8(character, c);
                Log::WarningFormat(label->Context(), "Unsupported character {0} ({1}) in text \"{2}\"", character,
                                   static_cast<uint32_t>(c), shown);
                return false;
            }
        }
        return true;
    };
    const ILanguage* language = service ? service->ActiveLanguage() : nullptr;
    // Plain text is judged by its own characters, as is any text while no language is active.
    // Otherwise the whole language is judged, so labels with the same initial font do not differ
    // from phrase to phrase.
    if ((useNonLocalizedTextInput && !useLanguageFontForNonLocalized) || !language)
        return drawsAll() ? initial : &LocalizationService::DefaultFont();
    return service->FontSupportsLanguage(initial, language) ? initial : &LocalizationService::DefaultFont();
}

void LocalizedLabelController::UpdateIfDirty() {
    if (!isDirty) return;
    // These exits leave isDirty set, so the update is only postponed.
    if (!label || !label->IsActive() || !initialFont) return;
    RegisterIfNeeded();
    if (!Core::IsInitialized()) return;

    auto* service = Core::GetService<ILocalizationService>();
    const ILanguage* language = service ? service->ActiveLanguage() : nullptr;
    std::string text = TranslatedString();
    // Casing comes after parameter substitution, so inserted values change case too, and before
    // measuring, because case changes widths.
    text = language ? TextUtility::ToCase(text, caseFormat, language->CultureInfo())
                    : TextUtility::ToCase(text, caseFormat);
    const bool rightToLeft = TextUtility::IsAnyCharacterRightToLeft(text);
    const std::string shown = rightToLeft ? DisplayForm(text, service) : text;

    // An empty text gives nothing to judge a font by, so the label keeps the one it has.
    if (!shown.empty()) {
        platform::Font* chosen = ChooseFont(shown, service);
        if (label->Font() != chosen) {
            label->SetFont(chosen);
            UsingReplacementFont = chosen != initialFont.get();
        }
    }

    LabelMetrics m;
    m.font = label->Font();
    m.fontSize = label->FontSize();
    m.fontStyle = label->FontStyle();
    m.pixelScale = label->FontPixelScale();
    m.lineSpacing = label->LineSpacing();
    m.maximumWidth = label->MaximumWidth();
    m.maximumHeight = label->MaximumHeight();
    m.richText = label->SupportRichText();
    if (m.font) {
        // A dynamic font is asked for the characters in display form, the ones to be drawn, before
        // any advance is read from it.
        if (m.font->dynamic()) m.font->RequestCharactersInTexture(shown, m.fontSize, m.fontStyle);
        m.spaceWidth = m.font->GetAdvance(U' ', m.fontSize, m.fontStyle);
        float offset = 1.0f;
        if (Config* config = Core::Config())
            if (auto node =
                    config->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::NodeKey))
                for (const FontConfiguration& f : node->fontsConfiguration)
                    if (f.fontName == m.font->name()) {
                        // The first configuration with the font's name wins; with none the offset
                        // stays 1. Measure uses the resulting line height for dynamic fonts only.
                        offset = f.lineHeightOffset;
                        break;
                    }
        m.lineHeight = m.font->lineHeight() + offset;
    }

    // The logical text is laid out, not the reordered one, since line breaks must fall in reading
    // order.
    BuildParagraph(text, m, paragraph_);
    float scale = 1;
    const Paragraph* toShow = &paragraph_;
    // Wrapping is tried only when the text has to shrink. A scale of 1 means it already fits.
    if (label->Resize() && !text.empty()) {
        const float s = ResizeScale(paragraph_, m);
        if (s < 1) toShow = &FitByWrapping(paragraph_, s, m, scale);
    }
    // The preferred size is that of the chosen layout before scaling; the scale goes to the label
    // separately.
    Measure(*toShow, m, PreferredWidth, PreferredHeight);

    std::string built = BuildText(*toShow);
    // Reordering works within lines, so it has to wait until the final line breaks are in the
    // string.
    if (rightToLeft) built = DisplayForm(built, service);
    label->ApplyScale(scale);
    label->SetText(built);
    label->Updated();
    // Cleared only after the label has everything, so an exception on the way leaves the update
    // pending.
    isDirty = false;
}

// ---- layout ----

std::string LocalizedLabelController::StripRichTextTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t tag = TagLength(text, i)) {
            i += tag;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Splits the text into words and line breaks, measures each word, then fills out with pointers to
// them. With "-" in the inclusive set and the space in the exclusive one, "a-b c" becomes "a-"
// without a following space, then "b" and "c".
void LocalizedLabelController::BuildParagraph(std::string_view text, const LabelMetrics& metrics, Paragraph& out) {
    out.Clear();
    std::size_t used = 0;
    // Indices are collected first and turned into pointers only when all words exist, because the
    // store may move its entries while it grows.
    std::vector<int32_t>& order = order_;  // word-store indices, -1 for a line break
    order.clear();
    auto addWord = [&](std::string_view raw, bool appendSpace) {
        // Entries left from an earlier layout are reused, so every field of the word has to be set
        // again below.
        if (used == wordStore_.size()) wordStore_.emplace_back();
        Word& w = wordStore_[used];
        w.rawLogicalString.assign(raw);
        w.isNewLine = false;
        w.appendSpace = appendSpace;
        w.isNonWhitespace = false;
        for (std::size_t i = 0; i < raw.size() && !w.isNonWhitespace;)
            w.isNonWhitespace = !u_isUWhiteSpace(static_cast<UChar32>(UnicodeText::NextCodePoint(raw, i)));
        std::string_view measured = raw;
        // Tags take no room on screen, so they are left out of the measurement. The raw string
        // keeps them for BuildText.
        if (metrics.richText) {
            measureScratch_ = StripRichTextTags(raw);
            measured = measureScratch_;
        }
        if (TextUtility::IsAnyCharacterRightToLeft(measured)) {
            // The argument is a copy because measured may view measureScratch_, which this
            // assignment overwrites.
            measureScratch_ = DisplayForm(std::string(measured), Core::GetService<ILocalizationService>());
            measured = measureScratch_;
        }
        w.advance = w.isNonWhitespace && metrics.font
                        ? metrics.font->MeasureAdvance(measured, metrics.fontSize, metrics.fontStyle)
                        : 0;
        w.maxHeight = metrics.font ? metrics.font->MaxGlyphHeight(measured, metrics.fontSize, metrics.fontStyle) : 0;
        order.push_back(static_cast<int32_t>(used++));
    };
    auto isIn = [](const std::u32string& set, char32_t c) { return set.find(c) != std::u32string::npos; };

    // Lines at the first separator that matches, tried in their order.
    std::size_t lineStart = 0;
    bool firstLine = true;
    int32_t lines = 0;
    auto scanLine = [&](std::string_view line) {
        if (!firstLine) order.push_back(-1);
        firstLine = false;
        ++lines;
        std::size_t wordStart = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t at = i;
            const char32_t c = UnicodeText::NextCodePoint(line, i);
            // The inclusive set is asked first, so a character in both sets stays at the end of
            // its word.
            if (isIn(inclusiveWordSplitChars, c)) {
                addWord(line.substr(wordStart, i - wordStart), false);
                wordStart = i;
            } else if (isIn(exclusiveWordSplitChars, c)) {
                // Runs of separators yield no empty words: "a  b" gives just "a" and "b".
                if (at > wordStart) addWord(line.substr(wordStart, at - wordStart), true);
                wordStart = i;
            }
        }
        if (wordStart < line.size()) addWord(line.substr(wordStart), true);
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t separator = 0;
        // The order of the list matters: if "\r\n" stands before "\n", the pair counts as one
        // break. An empty entry would match everywhere with length 0 and hide those after it,
        // hence the check.
        for (const std::string& s : linesSplitStrings)
            if (!s.empty() && text.compare(i, s.size(), s) == 0) {
                separator = s.size();
                break;
            }
        if (separator) {
            scanLine(text.substr(lineStart, i - lineStart));
            i += separator;
            lineStart = i;
        } else {
            ++i;
        }
    }
    // The rest is scanned even when empty, so a trailing separator adds an empty last line, and an
    // empty text counts as one line without words.
    scanLine(text.substr(lineStart));

    out.words.reserve(order.size());
    int32_t lineLength = 0, wordsOnLine = 0;
    auto endLine = [&] {
        // Words of 40 and 30 with a space of 5 make a line of 40 + 30 + 5 = 75.
        if (wordsOnLine > 1) lineLength += metrics.spaceWidth * (wordsOnLine - 1);
        out.longestLineLength = std::max(out.longestLineLength, lineLength);
        lineLength = wordsOnLine = 0;
    };
    for (int32_t index : order) {
        if (index < 0) {
            out.words.push_back(&Word::NewLine);
            endLine();
            continue;
        }
        const Word& w = wordStore_[static_cast<std::size_t>(index)];
        out.words.push_back(&w);
        lineLength += w.advance;
        ++wordsOnLine;
        out.longestWordLength = std::max(out.longestWordLength, w.advance);
    }
    endLine();
    out.lines = lines;
}

// Widths add up line by line, with a space before each non-blank word except the first. Height is
// the line count times the line height, in label units.
void LocalizedLabelController::Measure(const Paragraph& paragraph, const LabelMetrics& m, float& width, float& height) {
    int32_t widest = 0, line = 0;
    bool first = true;
    for (const Word* w : paragraph.words) {
        if (w->isNewLine) {
            widest = std::max(widest, line);
            line = 0;
            first = true;
            continue;
        }
        if (w->isNonWhitespace && !first) line += m.spaceWidth;
        line += w->advance;
        first = false;
    }
    widest = std::max(widest, line);
    const auto lines = static_cast<float>(paragraph.lines);
    if (!m.font) {
        width = m.pixelScale * static_cast<float>(widest);
        height = 0;
    } else if (m.font->dynamic()) {
        // Advances of a dynamic font already suit the requested size, so only the pixel scale
        // applies to the width. Line height is scaled from the font's own size: 20 at size 16,
        // drawn at 32 on two lines, gives 20 / 16 * 32 * 2 = 80, before pixel scale and line
        // spacing.
        width = m.pixelScale * static_cast<float>(widest);
        height = m.pixelScale * (m.lineHeight / static_cast<float>(m.font->fontSize())) *
                 static_cast<float>(m.fontSize) * lines * m.lineSpacing;
    } else {
        // Other fonts have both extents scaled by the size ratio: size 32 from a font of 16
        // doubles them.
        const float k = static_cast<float>(m.fontSize) / static_cast<float>(m.font->fontSize());
        width = m.pixelScale * k * static_cast<float>(widest);
        height = m.pixelScale * k * m.font->lineHeight() * lines * m.lineSpacing;
    }
}

// Gives the largest factor, at most 1, at which both extents fit. A size of 200 by 80 in a maximum
// of 300 by 60 gives min(1.5, 0.75, 1) = 0.75. A zero extent sets no limit.
float LocalizedLabelController::ResizeScale(const Paragraph& paragraph, const LabelMetrics& metrics) {
    if (paragraph.lines <= 0) return 0;
    float width = 0, height = 0;
    Measure(paragraph, metrics, width, height);
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    const float byHeight = height > 0 ? metrics.maximumHeight / height : kUnbounded;
    const float byWidth = width > 0 ? metrics.maximumWidth / width : kUnbounded;
    return std::min({byHeight, byWidth, 1.0f});
}

// Fills lines greedily and keeps existing breaks. Words of 40, 30 and 50 with spaces of 5 and a
// target of 80 give 40 + 5 + 30 = 75 on the first line and 50 on the second. The target must be at
// least the longest word, or a break would precede a word that starts a line.
void LocalizedLabelController::WrapToTarget(const Paragraph& source, int32_t target, int32_t spaceWidth,
                                            Paragraph& out) {
    out.words.clear();
    out.lines = source.words.empty() ? 0 : 1;
    out.longestLineLength = 0;
    out.longestWordLength = source.longestWordLength;
    int32_t length = 0, gap = 0;
    for (const Word* w : source.words) {
        if (w->isNewLine) {
            out.words.push_back(&Word::NewLine);
            out.longestLineLength = std::max(out.longestLineLength, length);
            ++out.lines;
            length = gap = 0;
            continue;
        }
        // Blank words are dropped, so they cannot widen a line or open a new one.
        if (!w->isNonWhitespace) continue;
        int32_t start = gap + length;
        if (start + w->advance > target) {
            out.words.push_back(&Word::NewLine);
            out.longestLineLength = std::max(out.longestLineLength, length);
            ++out.lines;
            start = 0;
        }
        out.words.push_back(w);
        length = start + w->advance;
        gap = w->appendSpace ? spaceWidth : 0;
    }
    out.longestLineLength = std::max(out.longestLineLength, length);
}

// Narrows the lines step by step and keeps the layout that can be shown largest. The returned
// reference is the input or one of the two scratch paragraphs, valid until the next fit, and
// resultScale belongs to it.
const Paragraph& LocalizedLabelController::FitByWrapping(const Paragraph& paragraph, float scale,
                                                         const LabelMetrics& metrics, float& resultScale) {
    resultScale = scale;
    if (wrapMode == WrapMode::NotAllowed) return paragraph;
    for (Paragraph& p : scratch_) p.words.reserve(paragraph.words.size() + 10);
    const Paragraph* best = &paragraph;
    // Each target lies at least 6 below the previous one, so the loop must end. The loop condition
    // also keeps the target above the longest word, as WrapToTarget needs.
    int32_t target = paragraph.longestLineLength - 6;
    int32_t failures = 0;
    int next = 0;
    while (paragraph.longestWordLength + 6 < target) {
        Paragraph& wrap = scratch_[next];
        WrapToTarget(paragraph, target, metrics.spaceWidth, wrap);
        // Narrower targets never need fewer lines, so the search can stop here. A limit of 0 or
        // less means no limit.
        if (maxWrapLines > 0 && wrap.lines > maxWrapLines) break;
        const float r = ResizeScale(wrap, metrics);
        if (r < resultScale) {
            // A worse result may still be followed by a better one, so some are tolerated: with a
            // longest word of 50 the limit is 50 / 6 + 1 = 9, and the tenth ends the search. Only
            // an improvement resets the count.
            if (++failures > paragraph.longestWordLength / 6 + 1) break;
        } else if (r - resultScale <= std::numeric_limits<float>::denorm_min()) {
            // The same scale: a shorter target may still do better.
        } else {
            best = &wrap;
            next ^= 1;  // keep this one; the next attempt goes to the other
            failures = 0;
            if (r >= 1) {
                resultScale = 1;
                break;
            }
            resultScale = r;
        }
        // Jumps past targets that would repeat the same wrap: if target 294 gave a longest line of
        // 250, the next target is 244.
        target = std::min(wrap.longestLineLength, target) - 6;
    }
    return *best;
}

// Joins the raw words, tags included, in logical order.
std::string LocalizedLabelController::BuildText(const Paragraph& paragraph) {
    std::string out;
    const bool rightToLeft =
        !paragraph.words.empty() && UnicodeText::StartsWithStrongRightToLeft(paragraph.words[0]->rawLogicalString);
    bool firstOnLine = true, gap = false;
    for (const Word* w : paragraph.words) {
        if (w->isNewLine) {
            out.push_back('\n');
            // Direction can be decided afresh for each line, so every later line starts with a
            // strong right-to-left character, even if its first word is a number or Latin.
            if (rightToLeft) out += kRightToLeftMark;
            firstOnLine = true;
            continue;
        }
        // The space goes where the text had one: after a word that ended at a separator.
        if (!firstOnLine && gap) out.push_back(' ');
        out += w->rawLogicalString;
        firstOnLine = false;
        gap = w->appendSpace;
    }
    return out;
}

}  // namespace Tessaril::Localization

// The key is listed under two names that both refer to localizedStringKey. The label pointer, the
// dirty mark and the layout buffers are working state and are not listed.
DUNMERE_RECORD(Tessaril::Localization::LocalizedLabelController, FIELD(localizedStringKey),
               FIELD_AS("localeKey", localizedStringKey), FIELD(useNonLocalizedTextInput), FIELD(nonLocalizedText),
               FIELD(useLanguageFontForNonLocalized), FIELD(parameters), FIELD(caseFormat), FIELD(wrapMode),
               FIELD(maxWrapLines), FIELD(initialFont), FIELD(alwaysApplyBiDi));
