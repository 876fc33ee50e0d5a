#pragma once
// Component: a part of a GameObject with an enabled flag and the engine's lifecycle calls. Behaviour adds the
// per-frame calls, trigger and pause callbacks, and routines.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;
class Transform;
class Behaviour;
class Collider;
class RoutineState;
class Routine;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *ownerTransform_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Disabling a component calls OnDisable (if its object is active); enabling calls OnEnable.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Sends a named message to this object's behaviours (see Behaviour::OnMessage).
    void SendMessage(std::string_view message, std::string_view argument = {}) const;

protected:
    Component() = default;
    // Engine lifecycle. Awake runs once when the object is first active; OnEnable/OnDisable follow the component's
    // enabled flag and its object's activeInHierarchy; OnDestroy runs once for awoken components.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject_ = nullptr;  // set when attached; never null afterwards
    // The object's transform, kept here so that a component reaches it without first loading its object.
    Transform* ownerTransform_ = nullptr;

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    int buildSlot_ = -1;  // index in the scene's build queue while it waits there
    // This component as a behaviour, or null: the scene asks for every component it enables, disables and
    // destroys, which a cast would make costly in large teardowns.
    Behaviour* behaviour_ = nullptr;
    friend Behaviour* AsBehaviour(Component& c) { return c.behaviour_; }
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Starts a routine owned by this behaviour: it runs at once until its first wait, then from the frame loop.
    // It stops when the behaviour is disabled or destroyed or its object deactivated. Returns a handle that reads
    // empty once the routine has finished or stopped.
    Ref<RoutineState> StartCoroutine(Routine routine);
    void StopCoroutine(const Ref<RoutineState>& routine);
    void StopAllCoroutines();

    // Messages to named objects (native callbacks, SendMessage). Overrides return true when they handled it.
    virtual bool OnMessage(std::string_view message, std::string_view argument) {
        (void)message;
        (void)argument;
        return false;
    }

    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

protected:
    Behaviour() { behaviour_ = this; }
    virtual void Start() {}
    // Behaviours that do not override Update / LateUpdate are taken off the per-frame lists after their first
    // call, so the frame's cost follows the behaviours that really run. Overrides must not call these.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }

private:
    friend class Scene;
    friend class RoutineScheduler;
    bool started_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    int startSlot_ = -1;  // index in the scene's pending Starts while it waits there
    std::vector<RoutineState*> routines_;
};

}  // namespace platform
