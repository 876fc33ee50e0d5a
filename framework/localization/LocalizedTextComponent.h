#pragma once
// Keeps a localized text value current while its object lives: it follows the active language and hands each
// new value to TextUpdated.
#include "framework/localization/ILanguageChangeObserver.h"
#include "framework/localization/LocalizedText.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tessaril::Localization {

class LocalizedTextComponent : public platform::Behaviour, public ILanguageChangeObserver {
public:
    LocalizedText localizedText;
    bool RegisteredInLocalizationService = false;

    ~LocalizedTextComponent() override;

    LocalizedText& Text() { return localizedText; }

    // Follows the value and the language, then brings the value up to date.
    void Initialize();
    void Deinitialize();
    virtual void TextUpdated() {}

    void OnRegisteredToLanguageChanges() override { RegisteredInLocalizationService = true; }
    void OnUnregisteredFromLanguageChanges() override { RegisteredInLocalizationService = false; }
    void OnLanguageChanged(const ILanguage* language) override;

protected:
    void Start() override { Initialize(); }
    void OnDestroy() override { Deinitialize(); }

private:
    platform::Subscription valueUpdated_;
};

}  // namespace Tessaril::Localization
