/*
 * Ties a text value to the language service for the life of a component. Initialize subscribes to
 * the value and registers as observer, language changes mark the value dirty, and Deinitialize
 * undoes both links. TextUpdated can run more than once for one change, so overrides must accept
 * repeats.
 */
#include "framework/localization/LocalizedTextComponent.h"

#include "framework/core/Core.h"
#include "framework/localization/ILocalizationService.h"
#include "platform/core/EngineContext.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

LocalizedTextComponent::~LocalizedTextComponent() {
    // Covers an object destroyed while still registered; after Deinitialize the flag is false and
    // nothing happens here. The service is looked up only while an engine context exists.
    if (RegisteredInLocalizationService && platform::EngineContext::TryCurrent())
        if (auto* service = Core::GetService<ILocalizationService>()) service->UnregisterILanguageChangeObserver(this);
}

void LocalizedTextComponent::Initialize() {
    valueUpdated_ = localizedText.ValueUpdated.Add([this] { TextUpdated(); });
    if (!RegisteredInLocalizationService)
        if (auto* service = Core::GetService<ILocalizationService>()) service->RegisterILanguageChangeObserver(this);
    localizedText.MarkDirty();
    // Called directly because marking dirty raises no ValueUpdated when BecameDirty has listeners
    // or a batch edit is open.
    TextUpdated();
}

void LocalizedTextComponent::Deinitialize() {
    if (RegisteredInLocalizationService)
        if (auto* service = Core::GetService<ILocalizationService>()) service->UnregisterILanguageChangeObserver(this);
    RegisteredInLocalizationService = false;
    valueUpdated_.Reset();
}

void LocalizedTextComponent::OnLanguageChanged(const ILanguage*) {
    localizedText.MarkDirty();
    TextUpdated();
}

}  // namespace Tessaril::Localization

DUNMERE_COMPONENT(Tessaril::Localization::LocalizedTextComponent, FIELD(localizedText));
