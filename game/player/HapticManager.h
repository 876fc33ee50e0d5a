#pragma once
// The game's haptics: one haptic of a kind, optionally no more often than a given interval of game time, and
// silent while the stored "Vibration" switch is off. One rate limit is shared by the whole game, so sweeping
// through many cubes does not flood the vibration motor.
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/input/Haptics.h"

namespace dunmere {

using HapticType = platform::HapticType;

class HapticManager : public platform::Behaviour, public SceneSingleton<HapticManager> {
public:
    float nextTimeToHaptic = 0;  // game seconds before which rate-limited haptics are skipped

    void GenerateHaptic(HapticType type);
    // Plays only when the game time has reached nextTimeToHaptic, which then moves `interval` seconds on.
    void GenerateHapticWithInterval(HapticType type, float interval);

protected:
    void Awake() override;
};

}  // namespace dunmere
