/*
 * Moves a key stored by older content into the text value, then forwards each update to
 * textChanged. The move has to come before the base Start, whose Initialize delivers the first
 * text.
 */
#include "framework/localization/LocalizedTextSetter.h"

#include "framework/core/Log.h"
#include "framework/localization/LocaleTextSetter.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

void LocalizedTextSetter::Start() {
    if (!localizedStringKey.empty()) {
        // A text that is already filled wins; the old key is then only logged and stays in its
        // field.
        if (localizedText.IsEmpty()) {
            localizedText.Reset(localizedStringKey);
            localizedStringKey.clear();
        } else {
            Log::ErrorFormat(&gameObject(),
                             "LocalizedTextSetter contains legacy localization key ({0}), but it cannot be restored to "
                             "already filled localizedText ({1}).",
                             localizedStringKey, localizedText.key);
        }
    }
    LocalizedTextComponent::Start();
}

// Reading a dirty value raises ValueUpdated, which can enter this method again before the outer
// call sends, so listeners may get the same text twice.
void LocalizedTextSetter::TextUpdated() { textChanged(localizedText.Value()); }

}  // namespace Tessaril::Localization

DUNMERE_COMPONENT(Tessaril::Localization::LocalizedTextSetter, FIELD(localizedText), FIELD(localizedStringKey));
DUNMERE_COMPONENT(Tessaril::Localization::LocaleTextSetter, FIELD(localizedText), FIELD(localizedStringKey));
