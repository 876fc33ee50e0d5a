#pragma once
// The single instance of a scene manager, kept in the engine context. The first object of a class to wake
// registers; a later one removes itself (only its component, or its whole object, as the class says). A destroyed
// instance reads as absent, so the objects of a reloaded scene register again.
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace dunmere {

enum class DuplicateRemoval {
    Component,  // the newcomer removes only its component (the object may carry other things)
    Object,     // the newcomer destroys its whole object
};

// Mixin for a Behaviour `T`: `class UpgradeManager : public platform::Behaviour, public
// SceneSingleton<UpgradeManager>`.
template <class T>
class SceneSingleton {
public:
    // The registered instance, or null.
    static T* Instance() { return Slot().get(); }

protected:
    // Call first thing in Awake. Returns true when this object is now the instance; false when it is a duplicate
    // that has removed itself (the caller then returns at once).
    bool RegisterInstance(DuplicateRemoval removal) {
        T& self = static_cast<T&>(*this);
        platform::Ref<T>& slot = Slot();
        if (slot && slot.get() != &self) {
            if (removal == DuplicateRemoval::Component)
                platform::Destroy(&self);
            else
                platform::Destroy(&self.gameObject());
            return false;
        }
        slot = platform::Ref<T>(&self);
        return true;
    }

private:
    struct Holder {
        platform::Ref<T> instance;
    };
    static platform::Ref<T>& Slot() { return platform::EngineContext::Current().Get<Holder>().instance; }
};

}  // namespace dunmere
