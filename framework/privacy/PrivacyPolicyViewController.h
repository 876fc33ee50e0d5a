#pragma once
// The behaviour on the popup's proxy object "core_default_pp_tos_view": it turns the native popup's
// "NativePopupClosed" message into the PopupClosed event.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tessaril::Privacy {

class PrivacyPolicyViewController : public platform::Behaviour {
public:
    static constexpr const char* ClosedMessage = "NativePopupClosed";

    platform::Event<> PopupClosed;

    // The native side's argument is not used.
    bool OnMessage(std::string_view message, std::string_view argument) override;
    void NativePopupClosed(std::string_view argument);
};

}  // namespace Tessaril::Privacy
