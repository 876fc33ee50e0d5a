#pragma once
// Sandbox stand-in for the GameAnalytics SDK: the calls the game makes, recorded in the analytics log with the
// sink "gameanalytics".
// Implements: Initialize (once per run; a repeated call is recorded as ignored), progression events (Start,
// Complete, Fail with up to three progression names) and design events (with an optional value), validated as the
// SDK validates them (names of 1 to 64 characters from letters, digits, spaces and -_.()!?, design ids of up to
// five parts separated by ':'); events before Initialize, after a failed Initialize, or with invalid names are
// dropped with a warning, as the SDK drops them.
// Settings ("gameanalytics" in sandbox.json): "initializeFails" (bool) makes Initialize fail as a bad game key
// would; "verbose" (bool) logs every accepted event.
// Does not: sessions, user ids, resource or business events, batching and sending over a network.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/ConsentHold.h"

namespace platform {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalytics {
public:
    static constexpr const char* kSink = "gameanalytics";

    static void Initialize();
    static bool IsInitialized();

    static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02 = {}, std::string_view progression03 = {});
    static void NewDesignEvent(std::string_view eventName, std::optional<float> eventValue = std::nullopt);

    static std::string_view StatusName(GAProgressionStatus status);
    // The SDK's rules for a progression name or one part of a design id.
    static bool IsValidName(std::string_view name);
    static bool IsValidDesignId(std::string_view eventId);

    // Per-context state.
    // Until the player's analytics consent is answered, events wait (in order) instead of being sent; granted
    // sends them, denied drops them. Only a build that asks for consent holds (the publisher kit does).
    static void HoldUntilConsent();
    static void SetConsent(bool granted);

    struct State {
        bool initialized = false;
        bool failed = false;
        bool verbose = false;
        ConsentHold consentHold;
    };
};

}  // namespace platform
