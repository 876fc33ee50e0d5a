#pragma once
// The HUD's radial confirmation bar: its fill grows from 0 toward 1.1 over 0.75 s and, as soon as it reaches
// 0.9 (after about 0.61 s), it calls back with true and hides itself. Hiding the bar earlier cancels it.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

namespace dunmere {

class UIRadialBar : public platform::Behaviour {
public:
    static constexpr float FillDuration = 0.75f;  // seconds from 0 to FillEnd
    static constexpr float FillEnd = 1.1f;
    static constexpr float ConfirmFill = 0.9f;

    platform::Ref<platform::Image> progressImage;  // radially filled, 0 .. 1

    // Restarts the fill from 0; `action` runs once, with true, when the fill reaches ConfirmFill.
    void FillRadialBar(std::function<void(bool)> action);

private:
    platform::Routine Fill(std::function<void(bool)> action);
};

}  // namespace dunmere
