/*
 * Resolves a key to the text to show through the localization service, or passes a literal through
 * unchanged. Recompute alone writes the cached text and clears the dirty flag; MarkDirty, Value
 * and EndEdit decide when it runs. Assigning the public fields directly leaves the cache as it is,
 * so such a change needs a MarkDirty call.
 */
#include "framework/localization/LocalizedText.h"

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/localization/ILocalizationService.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

LocalizedText::LocalizedText(std::string_view keyOrText, bool literal, std::vector<std::string> values)
    : key(keyOrText), isLiteral(literal), parameters(std::move(values)) {}

void LocalizedText::Reset(std::string_view keyOrText, bool literal, std::vector<std::string> values) {
    key = keyOrText;
    isLiteral = literal;
    parameters = std::move(values);
    MarkDirty();
}

const std::string& LocalizedText::Value() {
    if (dirty_) Recompute();
    return value_;
}

void LocalizedText::MarkDirty() {
    dirty_ = true;
    if (BecameDirty.ListenerCount() > 0) {
        BecameDirty();
    } else if (editDepth_ == 0) {
        Recompute();
    }
}

void LocalizedText::EndEdit() {
    // Only the outermost end acts: with two edits open the depth goes 2, 1, 0 and the recompute
    // comes at 0. An end without a begin does nothing.
    if (editDepth_ > 0 && --editDepth_ == 0 && dirty_ && BecameDirty.ListenerCount() == 0) Recompute();
}

void LocalizedText::Recompute() {
    auto* service = isLiteral ? nullptr : Core::GetService<ILocalizationService>();
    // Without a service the key itself becomes the value.
    if (isLiteral || !service) {
        value_ = key;
    } else if (parameters.empty()) {
        value_ = service->GetString(key);
    } else {
        try {
            value_ = service->GetStringFormat(key, parameters);
        } catch (const fmt::format_error& e) {
            Log::ErrorFormat(
                "Incorrect parameters count ({0}) in LocalizedText using localized string key \"{1}\". "
                "FormatException message: {2}",
                parameters.size(), key, e.what());
            // Fetched again without parameters, so a format error still yields a text.
            value_ = service->GetString(key);
        }
    }
    // Cleared before the event, so a listener that calls Value() gets the cached text instead of
    // starting another recompute.
    dirty_ = false;
    ValueUpdated();
}

}  // namespace Tessaril::Localization

DUNMERE_RECORD(Tessaril::Localization::LocalizedText, FIELD(key), FIELD(isLiteral), FIELD(parameters));
