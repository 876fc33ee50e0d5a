/*
 * Receives messages sent to the proxy object by name and raises PopupClosed for the matching one,
 * which lets the waiting view finish its request.
 */
#include "framework/privacy/PrivacyPolicyViewController.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(Tessaril::Privacy::PrivacyPolicyViewController);

namespace Tessaril::Privacy {

bool PrivacyPolicyViewController::OnMessage(std::string_view message, std::string_view argument) {
    // The match is exact; false reports any other message as not handled.
    if (message != ClosedMessage) return false;
    NativePopupClosed(argument);
    return true;
}

void PrivacyPolicyViewController::NativePopupClosed(std::string_view) { PopupClosed(); }

}  // namespace Tessaril::Privacy
