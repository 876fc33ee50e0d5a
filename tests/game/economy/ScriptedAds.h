#pragma once
// An advertisement backend that shows every rewarded video it is asked for and lets the test end it as a
// completed, skipped or failed view, as the kit does one or more frames after the request.
#include <string>
#include <vector>

#include "game/ads/AdRequestBackend.h"

namespace dunmere::economytest {

class ScriptedAds : public AdRequestBackend {
public:
    struct Request {
        std::string placement;
        Action finished, skipped, failed;
    };

    void ShowRewarded(const std::string& placementName, Action finished, Action skipped, Action failed) override {
        pending.push_back({placementName, std::move(finished), std::move(skipped), std::move(failed)});
        placements.push_back(placementName);
    }
    void ShowInterstitial(const std::string&, Action close, Action) override {
        if (close) close();
    }
    bool IsAdVideoActive() const override { return !pending.empty(); }

    // Ends every pending video the same way.
    void Finish() { End(&Request::finished); }
    void Skip() { End(&Request::skipped); }
    void Fail() { End(&Request::failed); }

    std::vector<Request> pending;
    std::vector<std::string> placements;  // every request, in order

private:
    void End(Action Request::*which) {
        std::vector<Request> ended;
        ended.swap(pending);
        for (Request& r : ended)
            if (r.*which) (r.*which)();
    }
};

}  // namespace dunmere::economytest
