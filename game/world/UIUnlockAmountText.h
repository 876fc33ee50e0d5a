#pragma once
// The price label of a locked plot: "$ " and the short form of the remaining price.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace dunmere {

class UIUnlockAmountText : public platform::Behaviour {
public:
    platform::Ref<platform::Text> unlockItemText;  // the text element on the same object

    void SetAmountText(int64_t amount);

protected:
    void Awake() override;
};

}  // namespace dunmere
