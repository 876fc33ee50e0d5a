#pragma once
// Something that follows the active language: the localization service calls it when it is registered, when it
// is unregistered and, while registered, whenever the language changes.
#include <string_view>

namespace Tessaril::Localization {

class ILanguage;

class ILanguageChangeObserver {
public:
    virtual ~ILanguageChangeObserver() = default;
    virtual void OnRegisteredToLanguageChanges() = 0;
    virtual void OnUnregisteredFromLanguageChanges() = 0;
    // The service calls this form.
    virtual void OnLanguageChanged(const ILanguage* language) = 0;
    virtual void OnLanguageChanged(std::string_view languageName) { (void)languageName; }
};

}  // namespace Tessaril::Localization
