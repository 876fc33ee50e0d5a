/*
 * Turns the different outcomes of an advertising-identifier lookup into one callback shape, so
 * callers need not look at status objects. The callback can run before Fetch returns, as it does
 * when the service is missing, so a caller must have its own state ready first.
 */
#include "framework/crosspromo/NopaIdentifier.h"

#include <exception>

#include "framework/core/Log.h"
#include "framework/crosspromo/NopaWire.h"
#include "framework/privacy/IAdvertisementsService.h"

namespace Tessaril::CrossPromo::Nopa {

void NopaIdentifier::Fetch(Advertisements::IAdvertisementsService* adverts, bool warnIfMissing,
                           std::function<void(const std::string&, bool)> done) {
    if (!adverts) {
        if (warnIfMissing)
            Log::Warning(
                "[nopa] Advertisements service is not available in the project, and the advertising identifier "
                "can't be fetched");
        done(kZeroIdfa, true);
        return;
    }
    try {
        adverts->GetAdvertisingIdentifierStatusAsync().Then(
            [done](const Advertisements::AdvertisingIdentifierStatusPtr& status) {
                if (status && status->IsSupported() && status->ErrorMessage().empty()) {
                    const std::string& id = status->AdvertisingIdentifier();
                    // A supported device can still report an empty identifier; it is passed on as
                    // the zero one.
                    done(id.empty() ? std::string(kZeroIdfa) : id, true);
                } else if (status && status->IsSupported()) {
                    Log::Error("[nopa] There was an error fetching advertising identifier " + status->ErrorMessage());
                    // An error the service reports still counts as ok, unlike a thrown exception:
                    // the waterfall source then queries with the zero identifier instead of
                    // stopping.
                    done(kZeroIdfa, true);
                } else {
                    Log::Info("[nopa] This platform does not support advertising identifier.");
                    done(kZeroIdfa, true);
                }
            });
    } catch (const std::exception& e) {
        Log::Error(std::string("[nopa] Error fetching Advertising Identifier. ") + e.what());
        done(kZeroIdfa, false);
    }
}

}  // namespace Tessaril::CrossPromo::Nopa
