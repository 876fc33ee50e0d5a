#pragma once
// On the end-of-dig screen's flying coin: removes the coin a while after it was made, so the coins of a flow do
// not pile up under the screen (a negative lifetime keeps them).
#include "platform/core/Component.h"

namespace dunmere {

class UIFlyingCoin : public platform::Behaviour {
public:
    float lifetime = -1;  // seconds after it starts; < 0: never

protected:
    void Start() override;
};

}  // namespace dunmere
