#pragma once
// What a LocalizedLabelController needs of the label it lays out.
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Font.h"

namespace platform {
class Object;
}

namespace Tessaril::Localization {

class ILocalizedLabel {
public:
    virtual ~ILocalizedLabel() = default;
    virtual float MaximumWidth() const = 0;   // the rectangle's width
    virtual float MaximumHeight() const = 0;  // the rectangle's height
    virtual float LineSpacing() const = 0;
    virtual int FontSize() const = 0;  // the unscaled size the layout measures at
    virtual bool Resize() const = 0;   // fit the text to the rectangle
    virtual bool IsActive() const = 0;
    virtual bool SupportRichText() const = 0;
    virtual bool AlwaysApplyBiDi() const = 0;
    virtual void SetAlwaysApplyBiDi(bool value) = 0;
    virtual platform::Font* Font() const = 0;
    virtual void SetFont(platform::Font* font) = 0;
    virtual platform::FontStyle FontStyle() const = 0;
    virtual const platform::Object* Context() const = 0;  // for log lines
    virtual float FontPixelScale() const = 0;
    virtual void ApplyScale(float scale) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Updated() = 0;
    virtual platform::Event<>& FontChanged() = 0;
};

}  // namespace Tessaril::Localization
