/*
 * Forwards a component's tag, message and enable calls to its game object and scene, and a
 * behaviour's routine calls to the current context's scheduler. Tag and message calls dereference
 * the owner directly, so they need an attached component.
 */
#include "platform/core/Component.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

// The flag is stored before the scene acts on it. While unattached or pending destruction, only
// the flag changes and the scene is not told.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_ || destroyPending_) return;
    Scene& scene = gameObject_->scene();
    if (enabled)
        scene.ActivateComponent(*this);
    else
        scene.DeactivateComponent(*this);
}

void Component::SendMessage(std::string_view message, std::string_view argument) const {
    gameObject_->SendMessage(message, argument);
}

// Uses TryCurrent because Current asserts without a context; with none left there is no scheduler
// to tell.
Behaviour::~Behaviour() {
    if (!routines_.empty()) {
        if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->routines().StopAll(this);
    }
}

Ref<RoutineState> Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError(
            "Coroutine couldn't be started because the game object '" + gameObject_->name() + "' is inactive!", this);
        return {};
    }
    return Ref<RoutineState>(EngineContext::Current().routines().Start(this, std::move(routine)));
}

void Behaviour::StopCoroutine(const Ref<RoutineState>& routine) {
    // A handle that already reads empty makes this a no-op.
    if (RoutineState* s = routine.get()) EngineContext::Current().routines().Stop(s);
}

void Behaviour::StopAllCoroutines() {
    if (!routines_.empty()) EngineContext::Current().routines().StopAll(this);
}

}  // namespace platform
