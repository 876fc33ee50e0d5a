#pragma once
// A text element: UTF-8 text in a font, size and style, laid out in the element's rectangle (TextLayout) with
// alignment, line spacing, rich-text tags, horizontal wrapping or overflow, vertical truncation or overflow, and
// best fit between a minimum and a maximum size. A new text element uses the default font ("Arial").
//
// The layout is kept and rebuilt only when a setting, the font or the rectangle's size changed, so the front end
// can ask for it every frame. Derived elements (localized labels) may override the preferred sizes and hear each
// rebuild through OnLayoutRebuilt.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace platform {

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    Font* font() const { return font_.get(); }
    void SetFont(Font* font);
    int fontSize() const { return fontSize_; }  // pixels per em in canvas units, > 0
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool rich);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool b);
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int size);

    // The layout in the current rectangle (rebuilt when needed).
    const TextLayout& GetLayout();
    // The size best fit chose (the font size without best fit).
    int cachedFontSize() { return GetLayout().fontSize; }
    // Width of the text unwrapped, and height wrapped to the rectangle's width, at fontSize.
    virtual float preferredWidth() const;
    virtual float preferredHeight() const;
    // The layout settings for the rectangle's current size.
    TextSettings GetSettings() const;

    // Forces the next GetLayout to rebuild.
    void SetAllDirty() { dirty_ = true; }

    static std::vector<FieldInfo> SerialisedFields();
    // The serialised fields of a text element, for the field table of `Self` (a derived element).
    template <class Self>
    static std::vector<FieldInfo> TextFields();

protected:
    // Builds the layout (TextLayout::Build; shaped elements lay out their own way).
    virtual void BuildLayout(TextLayout& layout, std::string_view text, const TextSettings& settings) {
        layout.Build(text, settings);
    }
    // Called after each rebuild of the layout (the rectangle's size may have changed).
    virtual void OnLayoutRebuilt() {}

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;

    TextLayout layout_;
    bool dirty_ = true;
    Vector2 layoutExtents_;
    const Font* layoutFont_ = nullptr;
};

template <class Self>
inline std::vector<FieldInfo> Text::TextFields() {
    std::vector<FieldInfo> fields = GraphicFields<Self>();
    for (FieldInfo f :
         {MakeField<Self>("text", &Text::text_), MakeField<Self>("font", &Text::font_),
          MakeField<Self>("fontSize", &Text::fontSize_), MakeField<Self>("fontStyle", &Text::fontStyle_),
          MakeField<Self>("lineSpacing", &Text::lineSpacing_), MakeField<Self>("supportRichText", &Text::richText_),
          MakeField<Self>("alignment", &Text::alignment_),
          MakeField<Self>("horizontalOverflow", &Text::horizontalOverflow_),
          MakeField<Self>("verticalOverflow", &Text::verticalOverflow_),
          MakeField<Self>("resizeTextForBestFit", &Text::bestFit_),
          MakeField<Self>("resizeTextMinSize", &Text::bestFitMin_),
          MakeField<Self>("resizeTextMaxSize", &Text::bestFitMax_)})
        fields.push_back(std::move(f));
    return fields;
}

}  // namespace platform
