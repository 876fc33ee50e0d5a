#pragma once
// Base of everything the engine owns (game objects, components, data assets). Holds the name, an instance id and
// the life token that `Ref<T>` reads, so a destroyed object reads as absent everywhere at once.
#include <memory>
#include <string>

namespace platform {

struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    // Called by the owner when the object is destroyed: every Ref to it reads empty from now on.
    void MarkDestroyed() { life_->alive = false; }
    friend class Scene;
    friend class GameObject;

private:
    std::string name_;
    int instanceId_;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace platform
