/*
 * Builds a minimal playable world in code and gives tests a handle on its input, upgrade and
 * camera settings. The constructor installs the input driver and registers a scene whose builder
 * calls back into the same object, and Load then creates the objects, bakes the ground and runs a
 * first frame. A test sets the public fields before Load, because Build reads them, and afterwards
 * steers by writing to the driver's stick. The scene refers to this object and to its `speed`
 * upgrade by address, so it must stay in place while the scene is in use.
 */
#pragma once
// A small world for the player and camera: flat walkable ground, the main camera, a joystick steered through
// the input driver, the walking-speed upgrade, and the player with its manager, tools and animator. Built by the
// scene "SmallWorld" so its objects wake together, as a loaded scene's do.
#include <memory>

#include <functional>
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperManager.h"

#include "game/player/CameraController.h"
#include "game/player/HapticManager.h"
#include "game/player/PlayerAnimationControl.h"
#include "game/player/PlayerFollowData.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerTool.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/DirectInputDriver.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

namespace dunmere::digtest {

struct SmallWorld {
    SmallWorld() {
        platform::Debug::SetPrintToStderr(false);
        speed.ContentName = "Walking Speed";
        speed.Type = UpgradeContentType::PlayerSpeed;
        // The walking speed starts at 5 and grows by 6 percent a level, which tests reach by
        // storing a level under the upgrade's key.
        speed.DefaultValue = 5;
        speed.ValueMultiplier = 1.06f;
        driver = std::make_shared<platform::DirectInputDriver>();
        platform::Input::SetDriver(driver);
        // The builder captures `this`, so a copied or moved world would still build from the first
        // object.
        platform::SceneManager::RegisterScene("SmallWorld", [this](platform::Scene&) { Build(); });
    }

    void Build() {
        using platform::GameObject;
        auto& world = GameObject::Create("World");
        // Only children of World are collected for the bake, which keeps the player and the
        // managers out of the walkable surface.
        world.AddComponent<platform::NavSurface>().collectObjects = platform::CollectObjects::Children;
        auto& ground = GameObject::Create("Ground", &world.transform());
        auto& box = ground.AddComponent<platform::BoxCollider>();
        box.size = {80, 1, 80};
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. It reaches 40 units
        // from the origin along x and z.
        box.center = {0, -0.5f, 0};

        auto& cameraObject = GameObject::Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPositionAndRotation(cameraStart, platform::Quaternion::Euler(cameraEuler));
        cameraObject.AddComponent<platform::Camera>();
        if (withCameraController) {
            auto& controller = cameraObject.AddComponent<CameraController>();
            controller.distanceToPlayer = 20;
            controller.DigAreaRotX = 70;
            // Runs after the two defaults above, so a test can override them.
            if (tuneCamera) tuneCamera(controller);
        }

        // Without a dead zone even a deflection of 0.05 counts as steering.
        GameObject::Create("Joystick").AddComponent<platform::Joystick>().deadZone = 0;
        GameObject::Create("UpgradeManager").AddComponent<UpgradeManager>().UpgradeContentScriptableList = {&speed};
        GameObject::Create("HapticManager").AddComponent<HapticManager>();
        GameObject::Create("HelperManager").AddComponent<HelperManager>();

        auto& playerObject = GameObject::Create("Player");
        playerObject.SetTag("Player");
        auto& model = GameObject::Create("Model", &playerObject.transform());
        model.AddComponent<platform::Animator>();
        auto& agent = playerObject.AddComponent<platform::NavAgent>();
        // The agent moves the player but does not turn it; the facing is left to the movement
        // code.
        agent.updateRotation = false;
        agent.acceleration = 1000;
        auto& tool = playerObject.AddComponent<PlayerTool>();
        // The four models share one name, so they are told apart only through the slots of
        // PlayerTool.
        for (auto* slot : {&tool.ShovelTool, &tool.AxeTool, &tool.ShovelOnBag, &tool.AxeOnBag})
            *slot = &GameObject::Create("Tool", &model.transform());
        playerObject.AddComponent<PlayerAnimationControl>();
        playerObject.AddComponent<PlayerFollowData>();
        auto& movement = playerObject.AddComponent<PlayerMovement>();
        // The manager holds the link to the movement component, and player() below depends on it.
        GameObject::Create("PlayerManager").AddComponent<PlayerManager>().PlayerMovement = &movement;
    }

    // Loads the world, bakes its ground and lets every object start.
    void Load(platform::EngineContext& ctx) {
        ctx.scene().LoadNow("SmallWorld");
        // The bake needs the ground's collider, so it follows the load, and it comes before the
        // first frame so that the agent starts on a finished surface.
        platform::GameObject::Find("World")->GetComponent<platform::NavSurface>()->BuildNavMesh();
        ctx.RunFrame();
        // The player's manager finds no map records here; the player stays where the scene put it.
        player().agent()->Warp({0, 0, 0});
    }

    PlayerMovement& player() const { return *PlayerManager::Instance()->PlayerMovement; }
    platform::Transform& camera() const { return platform::GameObject::Find("Main Camera")->transform(); }

    UpgradeContentScriptable speed;
    // Shared with the input system, so a stick written here is what the joystick reads in the next
    // frame.
    std::shared_ptr<platform::DirectInputDriver> driver;
    // Placed 14 up and 14 back with a pitch of 45 degrees, the camera looks straight at the
    // origin, where Load puts the player.
    platform::Vector3 cameraStart{0, 14, -14};
    std::function<void(CameraController&)> tuneCamera;  // authored values, set before the camera wakes
    platform::Vector3 cameraEuler{45, 0, 0};
    // Off by default, so a test can turn the camera by hand without a controller moving it.
    bool withCameraController = false;
};

}  // namespace dunmere::digtest
