#pragma once
// A cross-promotion advertisement handed out by the service: shown, clicked, hidden and destroyed by its caller,
// with an event for each outcome.
#include "platform/core/Event.h"

namespace Tessaril::CrossPromo {

class IAd {
public:
    virtual ~IAd() = default;
    platform::Event<> Shown;
    platform::Event<> Hidden;
    platform::Event<> ShowFailed;
    platform::Event<> Clicked;

    virtual void Show() = 0;
    virtual void Click() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void Impress() = 0;
};

}  // namespace Tessaril::CrossPromo
