#pragma once
// The play screen's coin counter: the short form of the balance, shown again after every change of it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Text.h"

namespace dunmere {

class UICoinAmountText : public platform::Behaviour {
public:
    platform::Ref<platform::Text> amountText;  // the label on the same object, found when it starts

    void SetText();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    platform::Subscription onCurrencyUpdate_;
};

}  // namespace dunmere
