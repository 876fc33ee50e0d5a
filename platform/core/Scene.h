#pragma once
// The scene: owns every GameObject of an engine context and runs the object lifecycle (wake, start, update,
// late update, deferred destroys, scene loads).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform {

class Scene {
public:
    Scene();
    ~Scene();

    const std::string& name() const { return name_; }

    // Creates an object. While the scene is being built, objects are not woken until the build ends.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t ObjectCount() const { return objects_.size(); }

    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    void MarkDontDestroyOnLoad(GameObject& object);

    // Scene loading. Builders registered by name come first, then the content's scene files (ContentDatabase).
    using Builder = std::function<void(Scene&)>;
    void RegisterBuilder(std::string name, Builder builder);
    void RequestLoad(std::string name);  // done in the cleanup phase of this frame
    // Loads now: destroys every object not kept, builds the scene, wakes it. Start follows on the next frame.
    void LoadNow(const std::string& name);

    // While building, created objects and added components wait; EndBuild wakes them in creation order.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Frame phases.
    void RunPendingStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunCleanup();

    // Transforms with change tracking that moved since the last call.
    void TakeChangedTransforms(std::vector<Transform*>& out);

    // Calls fn on every behaviour of every active object (pause and quit notifications).
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);

    std::size_t UpdateListSize() const { return update_.size(); }

    // Engine internals, used by GameObject, Component and Transform.
    void OnComponentAttached(Component& c);
    void ActivateComponent(Component& c);    // object became active or component enabled
    void DeactivateComponent(Component& c);  // object became inactive or component disabled
    void QueueChanged(Transform& t);
    // Bumped whenever a transform changes its parent, so caches of what lies above an object can tell they are
    // still good.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void HierarchyChanged() { ++hierarchyVersion_; }

private:
    void AddToUpdate(Behaviour& b);
    void RemoveFromUpdate(Behaviour& b);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
    void ForgetPendingStart(Behaviour& b);
    void ForgetBuildQueued(Component& c);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> update_;
    std::vector<Behaviour*> lateUpdate_;
    int updateWalkers_ = 0;
    bool updateDirty_ = false;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    struct DelayedDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Transform*> changed_;
    std::vector<Component*> buildQueue_;  // components created during a build, woken at its end
    int buildDepth_ = 0;
    uint64_t hierarchyVersion_ = 0;
    std::string pendingLoad_;
    bool loadRequested_ = false;
    std::map<std::string, Builder, std::less<>> builders_;
};

struct SceneManager {
    // Loads a scene at the end of the current frame (deferred, as the engine does).
    static void LoadScene(std::string name);
    static const std::string& GetActiveSceneName();
    static void RegisterScene(std::string name, Scene::Builder builder);
};

}  // namespace platform
