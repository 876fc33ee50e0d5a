#pragma once
// Fetches the advertising identifier for the Nopa client: the identifier when the device supports one and
// reports no error, else the zero identifier (logged).
#include <functional>
#include <memory>
#include <string>

namespace Tessaril::Advertisements {
class IAdvertisementsService;
}

namespace Tessaril::CrossPromo::Nopa {

class NopaIdentifier {
public:
    // `done(identifier, ok)`; ok is false when the lookup itself failed. Without the service, `warnIfMissing`
    // logs that the identifier cannot be fetched.
    static void Fetch(Advertisements::IAdvertisementsService* adverts, bool warnIfMissing,
                      std::function<void(const std::string&, bool)> done);
};

}  // namespace Tessaril::CrossPromo::Nopa
