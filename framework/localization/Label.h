#pragma once
// A text element that shows localized text: the translation of a key or a literal text, with parameters and a
// letter case, in a font that can draw it, in display order for right-to-left text, fitted into its rectangle
// by wrapping and scaling the font size down (LocalizedLabelController does the layout). Its content can be
// read and written as text, a whole number or a number.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/localization/ContentContainers.h"
#include "framework/localization/ILocalizedLabel.h"
#include "framework/localization/LocalizedLabelController.h"
#include "platform/ui/Text.h"

namespace Tessaril::Localization {

class Label : public platform::Text, public ITextContainer, public IIntContainer, public IFloatContainer {
public:
    LocalizedLabelController labelController;
    bool fitToTransform = true;  // fit the text to the rectangle (wrap, then shrink)
    bool isInitialized = false;
    int32_t defaultFontSize = 0;  // unscaled size, pixels; 0: the element's size when the label first starts
    platform::Vector2 size;       // the rectangle's size: the largest the text may take
    platform::Event<> FontChanged;

    Label();

    // The label as its controller sees it.
    ILocalizedLabel& AsLocalizedLabel() { return adapter_; }

    // A key, optionally with parameters.
    void SetText(const char* key) { labelController.SetText(key); }
    void SetText(std::string_view key) { labelController.SetText(key); }
    void SetText(std::string_view key, std::span<const std::string> values) { labelController.SetText(key, values); }
    void SetText(std::string_view key, std::string_view p0) { labelController.SetText(key, p0); }
    void SetText(std::string_view key, std::string_view p0, std::string_view p1) {
        labelController.SetText(key, p0, p1);
    }
    void SetText(std::string_view key, std::string_view p0, std::string_view p1, std::string_view p2) {
        labelController.SetText(key, p0, p1, p2);
    }
    // A literal text, optionally with parameters.
    void SetTextDirectly(const char* text) { labelController.SetNonLocalizedText(text); }
    void SetTextDirectly(std::string_view text) { labelController.SetNonLocalizedText(text); }
    void SetTextDirectly(std::string_view text, std::span<const std::string> values) {
        labelController.SetNonLocalizedText(text, values);
    }
    void SetTextDirectly(std::string_view text, std::string_view p0) { labelController.SetNonLocalizedText(text, p0); }
    void SetTextDirectly(std::string_view text, std::string_view p0, std::string_view p1) {
        labelController.SetNonLocalizedText(text, p0, p1);
    }
    void SetTextDirectly(std::string_view text, std::string_view p0, std::string_view p1, std::string_view p2) {
        labelController.SetNonLocalizedText(text, p0, p1, p2);
    }
    void SetParameter(int index, std::string_view val) { labelController.SetParameterValue(index, val); }
    void SetParameters(std::span<const std::string> values) { labelController.SetParameters(values); }
    const std::vector<std::string>& Parameters() const { return labelController.parameters; }

    int32_t DefaultFontSize() const { return defaultFontSize; }
    void SetDefaultFontSize(int32_t value);
    // The label's own font: the element's font and the controller's initial font.
    void SetFont(platform::Font* font);
    WrapMode Wrapping() const { return labelController.wrapMode; }
    void SetWrapping(WrapMode mode);
    bool UseNonLocalizedTextInput() const { return labelController.useNonLocalizedTextInput; }
    void SetUseNonLocalizedTextInput(bool value);
    const std::string& LocalizedStringKey() const { return labelController.localizedStringKey; }
    void SetLocalizedStringKey(std::string_view key);
    const std::string& LocaleKey() const { return LocalizedStringKey(); }
    void SetLocaleKey(std::string_view key) { SetLocalizedStringKey(key); }
    TextCaseFormat CaseFormat() const { return labelController.caseFormat; }
    void SetCaseFormat(TextCaseFormat format);
    bool AlwaysApplyBiDi() const { return labelController.alwaysApplyBiDi; }
    void SetAlwaysApplyBiDi(bool value) { labelController.SetAlwaysApplyBiDi(value); }

    // With fitToTransform, the larger of the laid-out text's size and the element's own measure.
    float preferredWidth() const override;
    float preferredHeight() const override;

    std::string GetTextContent() const override { return text(); }
    void SetTextContent(std::string_view value) override { SetTextDirectly(value); }
    // The shown text as a whole number; 0 when it is not one.
    int32_t GetIntContent() const override;
    void SetIntContent(int32_t value) override;
    // The shown text as a number in any common notation (invariant culture); 0 when it is not one.
    float GetFloatContent() const override;
    void SetFloatContent(float value) override;

    static std::vector<platform::FieldInfo> SerialisedFields();

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void OnLayoutRebuilt() override;

private:
    class Adapter : public ILocalizedLabel {
    public:
        explicit Adapter(Label& label) : l_(label) {}
        float MaximumWidth() const override { return l_.size.x; }
        float MaximumHeight() const override { return l_.size.y; }
        float LineSpacing() const override { return l_.lineSpacing(); }
        int FontSize() const override { return l_.defaultFontSize; }
        bool Resize() const override { return l_.fitToTransform; }
        bool IsActive() const override { return l_.isActiveAndEnabled(); }
        bool SupportRichText() const override { return l_.supportRichText(); }
        bool AlwaysApplyBiDi() const override { return l_.AlwaysApplyBiDi(); }
        void SetAlwaysApplyBiDi(bool value) override { l_.SetAlwaysApplyBiDi(value); }
        platform::Font* Font() const override { return l_.font(); }
        void SetFont(platform::Font* font) override;
        platform::FontStyle FontStyle() const override { return l_.fontStyle(); }
        const platform::Object* Context() const override { return &l_.gameObject(); }
        float FontPixelScale() const override { return 1.0f; }
        void ApplyScale(float scale) override;
        void SetText(const std::string& text) override { l_.Text::SetText(text); }
        void Updated() override {}
        platform::Event<>& FontChanged() override { return l_.FontChanged; }

    private:
        Label& l_;
    };

    void Changed() {
        labelController.MarkDirty();
        labelController.UpdateIfDirty();
    }

    Adapter adapter_{*this};
};

}  // namespace Tessaril::Localization
