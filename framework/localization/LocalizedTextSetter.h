#pragma once
// A localized text component that hands each new value on through `textChanged` (to a text element, a title,
// anything that takes a text). It also reads the key older content stored in `localizedStringKey`.
#include <string>

#include "framework/localization/LocalizedTextComponent.h"

namespace Tessaril::Localization {

class LocalizedTextSetter : public LocalizedTextComponent {
public:
    platform::Event<const std::string&> textChanged;
    std::string localizedStringKey;  // older content's key, moved into localizedText at start

    void TextUpdated() override;

protected:
    void Start() override;
};

}  // namespace Tessaril::Localization
