#pragma once
// Haptic feedback as a platform call. Desktop and headless builds have no vibration motor: every played haptic
// is recorded (kind and game time) so tests and the log of a run can count them. Not implemented: vibration
// itself, patterns, amplitudes and the device's own vibration setting (the game keeps its own switch).
#include <cstdint>
#include <vector>

namespace platform {

enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9
};

struct HapticEvent {
    HapticType type;
    double time;  // game seconds
};

class Haptics {
public:
    // Plays one haptic; None plays nothing.
    static void Play(HapticType type);
    static int Count(HapticType type);
    static int TotalCount();
    // The most recent haptics, oldest first (at most kHistory of them; the counts cover the whole run).
    static const std::vector<HapticEvent>& History();
    static void Clear();

    static constexpr std::size_t kHistory = 1024;
};

}  // namespace platform
