/*
 * Turns a status into its name for log lines.
 */
#include "framework/privacy/ConsentStatus.h"

namespace Tessaril::Privacy {

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Granted:
            return "Granted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    // A number outside the enum, such as 7, is written as its digits.
    return std::to_string(static_cast<int>(status));
}

}  // namespace Tessaril::Privacy
