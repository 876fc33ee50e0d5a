/*
 * Turns logical text into the order and letter shapes a left-to-right renderer draws. DisplayForm
 * runs the stages: it may put a mark in front, Reorder splits the text at paragraph separators and
 * arranges each piece by its embedding levels, and ShapeArabic then rewrites the visual result. An
 * optional index map passes through the same stages and is edited in step with the text, one entry
 * per output code unit. The member buffers are overwritten from call to call and carry no result
 * between them.
 */
#include "framework/localization/BidiEngine.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <stdexcept>

#include "framework/localization/UnicodeText.h"

namespace Tessaril::Localization {

namespace {

const UChar* U(std::u16string_view s) { return reinterpret_cast<const UChar*>(s.data()); }

bool IsParagraphSeparator(char16_t c) { return u_charDirection(c) == U_BLOCK_SEPARATOR; }

// The blocks whose letters u_shapeArabic changes; other text skips the shaping pass.
bool IsArabicLetterRange(char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

void AppendCodePoint(std::u16string& out, UChar32 c) {
    if (U_IS_BMP(c)) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(static_cast<char16_t>(U16_LEAD(c)));
        out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
}

// A missing key leaves the default in place; a value of the wrong type throws, which LoadData
// turns into its error text.
template <class T>
void ReadSetting(const nlohmann::json& data, const char* key, T& out) {
    auto it = data.find(key);
    if (it != data.end()) out = it->template get<T>();
}

}  // namespace

BidiSettings BidiSettings::FromJson(const nlohmann::json& data) {
    // Looking up a key in a non-object finds nothing, so without this check an array would pass as
    // all defaults.
    if (!data.is_object())
        throw nlohmann::json::type_error::create(
            302, std::string("bidi data must be an object, found ") + data.type_name(), &data);
    BidiSettings s;
    ReadSetting(data, "mirroring", s.mirroring);
    ReadSetting(data, "arabicShaping", s.arabicShaping);
    ReadSetting(data, "preallocatedLength", s.preallocatedLength);
    ReadSetting(data, "preallocatedRuns", s.preallocatedRuns);
    if (s.preallocatedLength < 0 || s.preallocatedRuns < 0)
        throw nlohmann::json::out_of_range::create(406, "preallocated sizes must not be negative", &data);
    return s;
}

BidiEngine::BidiEngine() = default;

BidiEngine::~BidiEngine() = default;

bool BidiEngine::LoadData(std::string_view json, std::string& error) {
    try {
        // Comments in the JSON are accepted. The assignment happens only after parsing and
        // checking succeed, so a failure leaves the current settings untouched.
        settings_ = BidiSettings::FromJson(nlohmann::json::parse(json, nullptr, true, true));
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

void BidiEngine::Preallocate() {
    const int length = settings_.preallocatedLength;
    // The extra unit leaves room for the right-to-left mark DisplayForm may add.
    scratch_.reserve(static_cast<std::size_t>(length) + 1);
    shaped_.reserve(static_cast<std::size_t>(length) + 1);
    utf16In_.reserve(static_cast<std::size_t>(length));
    utf16Out_.reserve(static_cast<std::size_t>(length));
    utf8Scratch_.reserve(static_cast<std::size_t>(length) * 2);
    if (length <= 0) return;
    // The buffers grow on demand and keep their size; one text of the planned size with the planned number of
    // runs leaves every one of them at that size.
    std::u16string warmUp;
    warmUp.reserve(static_cast<std::size_t>(length));
    const int runs = std::max(1, settings_.preallocatedRuns);
    // With 256 units and 32 runs each run is 8 units long, Latin and Hebrew alternating. The lower
    // bound of 1 keeps the division below valid when there are more runs than units.
    const int runLength = std::max(1, length / runs);
    for (int i = 0; i < length; ++i) warmUp.push_back((i / runLength) % 2 ? u'\u05D0' : u'a');
    std::u16string out;
    out.reserve(warmUp.size());
    Reorder(warmUp, BidiDirection::Auto, out);
}

void BidiEngine::Reorder(std::u16string_view logical, BidiDirection direction, std::u16string& visual,
                         std::vector<int32_t>* visualToLogical) {
    // The output is cleared before the input is read, so logical must not view the same string.
    visual.clear();
    if (visualToLogical) visualToLogical->clear();
    if (logical.empty()) return;
    visual.reserve(logical.size());
    // Each paragraph is reordered on its own; its separator stays at its end, where the renderer breaks the line.
    const std::size_t length = logical.size();
    std::size_t start = 0;
    while (start < length) {
        std::size_t end = start;
        while (end < length && !IsParagraphSeparator(logical[end])) ++end;
        // Five units with a separator at index 2 give the paragraphs [0, 2) and [3, 5), with map
        // entry 2 between them. Indexes stay relative to the whole text.
        ReorderParagraph(logical, static_cast<int32_t>(start), static_cast<int32_t>(end), direction, visual,
                         visualToLogical);
        if (end < length) {
            visual.push_back(logical[end]);
            if (visualToLogical) visualToLogical->push_back(static_cast<int32_t>(end));
            ++end;
        }
        start = end;
    }
}

void BidiEngine::ReorderParagraph(std::u16string_view logical, int32_t start, int32_t limit, BidiDirection direction,
                                  std::u16string& visual, std::vector<int32_t>* visualToLogical) {
    if (start >= limit) return;
    // The algorithm and the reordering (rule L2) run on code points, so surrogate pairs keep their order.
    const UChar* text = U(logical);
    codePoints_.clear();
    unitOf_.clear();
    for (int32_t i = start; i < limit;) {
        unitOf_.push_back(i);
        UChar32 c;
        U16_NEXT(text, i, limit, c);
        codePoints_.push_back(c);
    }
    const auto count = static_cast<int32_t>(codePoints_.size());
    algorithm_.Resolve(codePoints_.data(), count, direction, levels_);
    order_.resize(codePoints_.size());
    // order_ maps visual place to logical index: levels 0, 1, 1 give 0, 2, 1.
    ubidi_reorderVisual(levels_.data(), count, order_.data());
    for (int32_t v = 0; v < count; ++v) {
        const auto k = static_cast<std::size_t>(order_[static_cast<std::size_t>(v)]);
        const UChar32 c = codePoints_[k];
        // Odd levels run right to left, so there an opening parenthesis is drawn as a closing one.
        const UChar32 shown = (levels_[k] & 1) && settings_.mirroring ? u_charMirror(c) : c;
        AppendCodePoint(visual, shown);
        if (visualToLogical) {
            visualToLogical->push_back(unitOf_[k]);
            // A surrogate pair needs a second entry: one starting at unit 4 gives 4 and 5. If only
            // the mirrored form needs a pair, both entries name the single source unit.
            if (!U_IS_BMP(shown)) visualToLogical->push_back(U_IS_BMP(c) ? unitOf_[k] : unitOf_[k] + 1);
        }
    }
}

void BidiEngine::ShapeArabic(std::u16string& visual, std::vector<int32_t>* visualToLogical) {
    bool arabic = false;
    for (char16_t c : visual)
        if (IsArabicLetterRange(c)) {
            arabic = true;
            break;
        }
    if (!arabic) return;
    const auto length = static_cast<int32_t>(visual.size());
    shaped_.resize(visual.size());
    UErrorCode error = U_ZERO_ERROR;
    // Same length: each lam-alef ligature leaves a space next to it, which is then taken out again (a blank
    // inside a word would show), together with its map entry.
    u_shapeArabic(U(visual), length, reinterpret_cast<UChar*>(shaped_.data()), length,
                  U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR | U_SHAPE_LENGTH_FIXED_SPACES_NEAR, &error);
    if (U_FAILURE(error)) return;  // unshaped letters still read correctly
    std::size_t kept = 0;
    for (std::size_t i = 0; i < visual.size(); ++i) {
        // A space where the input had none is ligature filler. The fixed length keeps both strings
        // aligned by index, which this test and the map depend on.
        if (shaped_[i] == u' ' && visual[i] != u' ') continue;
        shaped_[kept] = shaped_[i];
        if (visualToLogical) (*visualToLogical)[kept] = (*visualToLogical)[i];
        ++kept;
    }
    shaped_.resize(kept);
    if (visualToLogical) visualToLogical->resize(kept);
    visual.swap(shaped_);
}

void BidiEngine::DisplayForm(std::u16string_view text, BidiDirection direction, std::u16string& out,
                             std::vector<int32_t>* visualToLogical) {
    std::u16string_view source = text;
    // With the mark in front, map indexes are one higher than in text: its first unit becomes 1.
    if (UnicodeText::StartsWithStrongRightToLeft(text)) {
        scratch_.clear();
        scratch_.push_back(RightToLeftMark);
        scratch_.append(text);
        source = scratch_;
    }
    Reorder(source, direction, out, visualToLogical);
    if (settings_.arabicShaping) ShapeArabic(out, visualToLogical);
}

std::string BidiEngine::DisplayForm(std::string_view utf8, BidiDirection direction) {
    // These buffers are separate from scratch_ and shaped_, which the call below may rewrite while
    // it still reads utf16In_.
    UnicodeText::ToUtf16(utf8, utf16In_);
    DisplayForm(utf16In_, direction, utf16Out_);
    UnicodeText::ToUtf8(utf16Out_, utf8Scratch_);
    return utf8Scratch_;
}

}  // namespace Tessaril::Localization
