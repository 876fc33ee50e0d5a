/*
 * A value pair that carries one answer or current status between the service and its views.
 * Default construction gives None with Unknown, and two states are equal when both parts match.
 */
#pragma once
// One consent type (a single type) with its status.
#include "framework/privacy/ConsentStatus.h"
#include "framework/privacy/ConsentType.h"

namespace Tessaril::Privacy {

class ConsentState {
public:
    // The accessors below hide the enums of the same name inside the class, hence the Privacy::
    // qualification.
    ConsentState() = default;
    ConsentState(Privacy::ConsentType type, Privacy::ConsentStatus status) : type_(type), status_(status) {}

    Privacy::ConsentType ConsentType() const { return type_; }
    Privacy::ConsentStatus ConsentStatus() const { return status_; }

    bool operator==(const ConsentState&) const = default;

private:
    Privacy::ConsentType type_ = Privacy::ConsentType::None;
    Privacy::ConsentStatus status_ = Privacy::ConsentStatus::Unknown;
};

}  // namespace Tessaril::Privacy
