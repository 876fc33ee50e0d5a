/*
 * Lets a text element show localized text by leaving keys, parameters and layout to
 * labelController, which sees the element through adapter_. The first OnEnable measures the
 * rectangle, settles the unscaled font size and the initial font, and only then initializes the
 * controller. Later, a changed setting or rectangle size goes through Changed(), which marks the
 * controller dirty and updates it, while SetFont hands the controller a new initial font. The
 * controller writes back through the Adapter, which calls the base Text setters and so leaves the
 * label's own settings alone.
 */
#include "framework/localization/Label.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Tessaril::Localization {

namespace {

// Strips ASCII blanks without asking a locale. A string of blanks becomes an empty view, which
// both number readers turn into 0.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Label::Label() {
    SetSupportRichText(false);
    SetRaycastTarget(false);
}

void Label::OnEnable() {
    if (!isInitialized) {
        isInitialized = true;
        if (!font())
            Log::ErrorFormat(&gameObject(),
                             "Font is missing on label \"{0}\"! Please set default font in the inspector.",
                             gameObject().name());
        // The adapter answers MaximumWidth, MaximumHeight and FontSize from these fields, so they
        // must be filled in before the controller is initialized.
        size = platform::RectTransform::SizeOf(transform());
        if (defaultFontSize <= 0) defaultFontSize = fontSize();
        if (!labelController.initialFont && font()) labelController.initialFont = platform::Ref<platform::Font>(font());
        if (fitToTransform) {
            // The controller wraps and scales the text itself; the element's own wrapping,
            // clipping and best-fit sizing would compete with it.
            SetHorizontalOverflow(platform::HorizontalWrapMode::Overflow);
            SetVerticalOverflow(platform::VerticalWrapMode::Overflow);
            SetResizeTextForBestFit(false);
        }
        labelController.Initialize(&adapter_);
    }
    // Stands outside the first-time block, so a label that is still dirty when it is enabled again
    // is brought up to date too.
    labelController.UpdateIfDirty();
}

// Tied to destruction, not to disabling: the controller is set up once and stays so while the
// label is switched off and on.
void Label::OnDestroy() { labelController.Deinitialize(); }

void Label::OnLayoutRebuilt() {
    // Before the first OnEnable there is no measured size to compare with; OnEnable takes the
    // first measure itself.
    if (!isInitialized) return;
    // A rebuild follows any change of the element, most often the text this label just set; only a new size
    // needs a new layout (re-laying out on every rebuild would never settle).
    const platform::Vector2 now = platform::RectTransform::SizeOf(transform());
    if (now.x == size.x && now.y == size.y) return;
    size = now;
    Changed();
}

// A size of zero or less is replaced by the element's size only in the first OnEnable, so after
// that the value must be positive.
void Label::SetDefaultFontSize(int32_t value) {
    if (defaultFontSize == value) return;
    defaultFontSize = value;
    Changed();
}

void Label::SetFont(platform::Font* font) {
    // Both fonts are compared because the controller may have put a substitute on the element: the
    // shown font can then differ from the initial one, and either difference needs the update.
    if (this->font() == font && labelController.initialFont.get() == font) return;
    Text::SetFont(font);
    labelController.SetInitialFont(font);
}

void Label::SetWrapping(WrapMode mode) {
    if (labelController.wrapMode == mode) return;
    labelController.wrapMode = mode;
    Changed();
}

void Label::SetUseNonLocalizedTextInput(bool value) {
    if (labelController.useNonLocalizedTextInput == value) return;
    labelController.useNonLocalizedTextInput = value;
    Changed();
}

void Label::SetLocalizedStringKey(std::string_view key) {
    // Replaces the key alone; the parameters and the choice between key and literal text stay as
    // they are.
    if (labelController.localizedStringKey == key) return;
    labelController.localizedStringKey = key;
    Changed();
}

void Label::SetCaseFormat(TextCaseFormat format) {
    if (labelController.caseFormat == format) return;
    labelController.caseFormat = format;
    Changed();
}

float Label::preferredWidth() const {
    const float own = Text::preferredWidth();
    return fitToTransform ? std::max(labelController.PreferredWidth, own) : own;
}

float Label::preferredHeight() const {
    const float own = Text::preferredHeight();
    return fitToTransform ? std::max(labelController.PreferredHeight, own) : own;
}

int32_t Label::GetIntContent() const {
    std::string_view s = Trim(text());
    // from_chars accepts a minus sign but no plus, so the plus is taken off first: " +42 " is
    // trimmed to "+42" and read as 42.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole text: "42px" stops at "p" and gives 0, as does a value
    // outside the 32-bit range.
    return error == std::errc() && end == s.data() + s.size() && !s.empty() ? value : 0;
}

void Label::SetIntContent(int32_t value) { SetTextDirectly(std::to_string(value)); }

float Label::GetFloatContent() const {
    // Any common notation in the invariant culture: blanks around, a sign, group separators, a decimal point
    // and an exponent.
    std::string_view s = Trim(text());
    std::string digits;
    digits.reserve(s.size());
    // Commas are dropped wherever they stand, so "1,234.5" is read as 1234.5.
    for (char c : s)
        if (c != ',') digits.push_back(c);
    std::string_view d = digits;
    if (!d.empty() && d.front() == '+') d.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(d.data(), d.data() + d.size(), value);
    return error == std::errc() && end == d.data() + d.size() && !d.empty() ? value : 0.0f;
}

// The format is the shortest text that reads back as the same float, so 0.1f is shown as "0.1" and
// GetFloatContent returns it unchanged.
void Label::SetFloatContent(float value) { SetTextDirectly(fmt::format("{}", value)); }

void Label::Adapter::SetFont(platform::Font* font) {
    if (l_.font() == font) return;
    // The base setter is called on purpose: Label::SetFont would also overwrite the controller's
    // initial font, and the label's own font would be lost to the substitute.
    l_.Text::SetFont(font);
    l_.FontChanged();
}

void Label::Adapter::ApplyScale(float scale) {
    // Scales from the unscaled size, not the current one, so repeated calls don't add up. Rounding
    // down keeps the text from outgrowing the scale asked for: 30 at 0.75 is 22.5 and becomes 22.
    l_.SetFontSize(static_cast<int>(std::floor(static_cast<float>(l_.defaultFontSize) * scale)));
}

// The measured size and isInitialized are left out, since the first OnEnable works them out
// afresh.
std::vector<platform::FieldInfo> Label::SerialisedFields() {
    std::vector<platform::FieldInfo> fields = TextFields<Label>();
    fields.push_back(platform::MakeField<Label>("labelController", &Label::labelController));
    fields.push_back(platform::MakeField<Label>("fitToTransform", &Label::fitToTransform));
    fields.push_back(platform::MakeField<Label>("defaultFontSize", &Label::defaultFontSize));
    return fields;
}

}  // namespace Tessaril::Localization

namespace {
const bool kLabelRegistered = platform::RegisterComponentType<Tessaril::Localization::Label>(
    "Tessaril::Localization::Label", Tessaril::Localization::Label::SerialisedFields());
}
