#pragma once
// Events an analytics stand-in raised before the player's Analytics consent answer: kept in order while held,
// handed on when the answer is a grant, dropped (and said so) when it is a denial.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"

namespace platform {

class ConsentHold {
public:
    void Hold() { holding_ = true; }
    bool holding() const { return holding_; }

    // Keeps the event for later while the hold lasts; false when it should go out now.
    bool Keep(std::string_view name, const nlohmann::json& params) {
        if (!holding_) return false;
        held_.emplace_back(std::string(name), params);
        return true;
    }

    // Ends the hold: on a grant `send(name, params)` gets every kept event in order. `sdk` names the SDK in the log.
    template <class Send>
    void Release(bool granted, std::string_view sdk, Send&& send) {
        if (!holding_) return;
        holding_ = false;
        std::vector<std::pair<std::string, nlohmann::json>> held = std::move(held_);
        held_.clear();
        if (!granted) {
            if (!held.empty())
                Debug::Log(std::string(sdk) + ": analytics consent denied; " + std::to_string(held.size()) +
                           " waiting event(s) dropped");
            return;
        }
        for (const auto& [name, params] : held) send(name, params);
    }

private:
    bool holding_ = false;
    std::vector<std::pair<std::string, nlohmann::json>> held_;
};

}  // namespace platform
