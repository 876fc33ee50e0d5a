#include "platform/ui/CanvasGroup.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
CanvasGroup::~CanvasGroup() = default;

std::vector<FieldInfo> CanvasGroup::SerialisedFields() {
    using Self = CanvasGroup;
    return {FIELD_AS("alpha", alpha_), FIELD_AS("interactable", interactable_),
            FIELD_AS("blocksRaycasts", blocksRaycasts_), FIELD_AS("ignoreParentGroups", ignoreParentGroups_)};
}

}  // namespace platform

namespace {
const bool kCanvasGroupRegistered = platform::RegisterComponentType<platform::CanvasGroup>(
    "platform::CanvasGroup", platform::CanvasGroup::SerialisedFields());
}
