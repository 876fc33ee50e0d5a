/*
 * Holds a text element's settings and keeps its layout up to date on demand. Setters store a value
 * and mark the layout dirty without building anything; the work waits for GetLayout, so several
 * changes in a row cost one rebuild. The preferred sizes bypass the kept layout and measure afresh
 * on each call.
 */
#include "platform/ui/Text.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Text::Text() {
    // Without a current engine context there is no default font to take, and the element starts
    // with none.
    if (EngineContext::TryCurrent()) font_ = Ref<Font>(&Font::Default());
}

void Text::SetText(std::string text) {
    // Setting the same text again keeps the layout, so callers may do it every frame.
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void Text::SetFont(Font* font) {
    font_ = Ref<Font>(font);
    dirty_ = true;
}

void Text::SetFontSize(int size) {
    fontSize_ = size < 1 ? 1 : size;
    dirty_ = true;
}

void Text::SetFontStyle(FontStyle style) {
    fontStyle_ = style;
    dirty_ = true;
}

void Text::SetLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    dirty_ = true;
}

void Text::SetSupportRichText(bool rich) {
    richText_ = rich;
    dirty_ = true;
}

void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    dirty_ = true;
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    horizontalOverflow_ = m;
    dirty_ = true;
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    verticalOverflow_ = m;
    dirty_ = true;
}

void Text::SetResizeTextForBestFit(bool b) {
    bestFit_ = b;
    dirty_ = true;
}

void Text::SetResizeTextMinSize(int size) {
    bestFitMin_ = size;
    dirty_ = true;
}

void Text::SetResizeTextMaxSize(int size) {
    bestFitMax_ = size;
    dirty_ = true;
}

TextSettings Text::GetSettings() const {
    TextSettings s;
    s.font = font_.get();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.bestFit = bestFit_;
    s.bestFitMinSize = bestFitMin_;
    s.bestFitMaxSize = bestFitMax_;
    // Read from the transform at the time of the call, not from the last layout.
    s.extents = RectTransform::SizeOf(transform());
    return s;
}

const TextLayout& Text::GetLayout() {
    Vector2 extents = RectTransform::SizeOf(transform());
    const Font* font = font_.get();
    // Resizing the rectangle sets no flag here, so its size is compared on each call, and so is
    // the font's address.
    if (dirty_ || !(extents.x == layoutExtents_.x && extents.y == layoutExtents_.y) || font != layoutFont_) {
        BuildLayout(layout_, text_, GetSettings());
        dirty_ = false;
        layoutExtents_ = extents;
        layoutFont_ = font;
        // Called last, when the layout counts as current: a hook may call GetLayout without
        // recursing, and a setter it calls marks the layout dirty for the next request.
        OnLayoutRebuilt();
    }
    return layout_;
}

float Text::preferredWidth() const { return TextLayout::PreferredWidth(text_, GetSettings()); }

float Text::preferredHeight() const { return TextLayout::PreferredHeight(text_, GetSettings()); }

std::vector<FieldInfo> Text::SerialisedFields() { return TextFields<Text>(); }

}  // namespace platform

namespace {
// Initialised at program start for its side effect, the registration.
const bool kTextRegistered =
    platform::RegisterComponentType<platform::Text>("platform::Text", platform::Text::SerialisedFields());
}
