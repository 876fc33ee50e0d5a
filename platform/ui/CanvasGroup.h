#pragma once
// Fades and locks a UI subtree at once: its alpha multiplies the alpha of every graphic below it, and while it
// is not interactable (or does not block raycasts) no button below it takes a press. Groups nest by
// multiplication unless a group ignores its parents. A disabled group has no effect.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    ~CanvasGroup() override;

    float alpha() const { return alpha_; }  // 0..1
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const { return interactable_; }  // buttons below may be pressed
    void SetInteractable(bool i) { interactable_ = i; }
    bool blocksRaycasts() const { return blocksRaycasts_; }  // graphics below are hit by presses at all
    void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool i) { ignoreParentGroups_ = i; }

    static std::vector<FieldInfo> SerialisedFields();

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace platform
