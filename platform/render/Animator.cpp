/*
 * Keeps an animator's parameters in one flat vector, where a name occurs once because ForWrite
 * appends only after its search finds no match. The setters go through ForWrite, which finds or
 * creates the entry and refuses one of another type. The getters go through Find and check the
 * type themselves, so a mismatch quietly reads as false or 0. A trigger shares boolValue with the
 * bools, and the type check keeps the two apart.
 */
#include "platform/render/Animator.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
Animator::~Animator() = default;

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "?";
}
}  // namespace

const AnimatorParameter* Animator::Find(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// Creates the parameter on first use, so the first writer fixes its type: after SetFloat("x", 1),
// SetInteger("x", 2) gets null here and the float stays 1.
AnimatorParameter* Animator::ForWrite(std::string_view name, AnimatorControllerParameterType type) {
    for (auto& p : parameters_)
        if (p.name == name) {
            if (p.type == type) return &p;
            Debug::LogWarning("Animator on '" + gameObject().name() + "': parameter '" + std::string(name) + "' is a " +
                                  TypeName(p.type) + ", not a " + TypeName(type),
                              this);
            return nullptr;
        }
    // Growing the vector can move its elements, so a pointer from an earlier Find or ForWrite must
    // not be kept across this call; the setters use theirs at once.
    AnimatorParameter& p = parameters_.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return &p;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = ForWrite(name, AnimatorControllerParameterType::Bool)) p->boolValue = value;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Bool && p->boolValue;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = ForWrite(name, AnimatorControllerParameterType::Float)) p->floatValue = value;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Float ? p->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = ForWrite(name, AnimatorControllerParameterType::Int)) p->intValue = value;
}
int Animator::GetInteger(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Int ? p->intValue : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (auto* p = ForWrite(name, AnimatorControllerParameterType::Trigger)) {
        p->boolValue = true;
        // Counts calls, not rises of the flag: two calls with no consume between them leave one
        // raised flag and a count of 2.
        ++p->triggerCount;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    // Goes through ForWrite too, so resetting an unknown name creates a lowered trigger. The count
    // is left as it is.
    if (auto* p = ForWrite(name, AnimatorControllerParameterType::Trigger)) p->boolValue = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Trigger && p->boolValue;
}
bool Animator::ConsumeTrigger(std::string_view name) {
    // Searches by itself because it must write without creating: an unknown name, another type or
    // a lowered trigger gives false with no warning.
    for (auto& p : parameters_)
        if (p.name == name && p.type == AnimatorControllerParameterType::Trigger && p.boolValue) {
            p.boolValue = false;
            return true;
        }
    return false;
}
int Animator::TriggerCount(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Trigger ? p->triggerCount : 0;
}

}  // namespace platform

DUNMERE_COMPONENT(platform::Animator, FIELD(controller), FIELD(speed));
