#pragma once
// Named animation parameters (bool, float, int and trigger) that game code sets and the front end reads to pose
// its models; `controller` names the animation set the front end plays ("Player", "Tourist", ...).
//
// Parameters come into being when first set; a parameter keeps its type, and setting it with another type logs
// a warning and changes nothing. Reading an unknown parameter gives false / 0.
//
// Triggers: SetTrigger raises the flag, and it stays raised until something consumes it, as with a state machine
// in which no transition has used it yet. The front end calls ConsumeTrigger(name) when it starts the matching
// animation; ResetTrigger lowers it without playing. Headless, nothing consumes: tests read IsTriggerSet, and
// TriggerCount (how often it was set since the animator was made) for triggers set again and again.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // bools and raised triggers
    int triggerCount = 0;
};

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    std::string controller;  // the animation set the front end plays
    float speed = 1;         // playback speed factor, >= 0

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Lowers a raised trigger and answers whether it was raised (the front end's "start this animation").
    bool ConsumeTrigger(std::string_view name);
    int TriggerCount(std::string_view name) const;

    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

private:
    const AnimatorParameter* Find(std::string_view name) const;
    // The parameter for writing with `type`; null (after a warning) when it exists with another type.
    AnimatorParameter* ForWrite(std::string_view name, AnimatorControllerParameterType type);

    std::vector<AnimatorParameter> parameters_;  // few per animator: a linear search beats hashing
};

}  // namespace platform
