#pragma once
// The game's first-launch analytics event, sent once by the ad facade when the publisher kit first comes up on
// an installation that has not sent it yet.
namespace dunmere {

class EventManager {
public:
    static constexpr const char* FirstOpenEvent = "first_open_v2";

    static void FirstOpen();
};

}  // namespace dunmere
