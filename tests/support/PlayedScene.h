#pragma once
// The shipped "GameScene", played as a person would (the one loader every suite that plays the shipped scene uses): the
// store is prepared before the load, the joystick is steered through the input driver (in world directions, turned by
// the camera's heading as the stick is) and buttons are pressed through the event system.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/input/DirectInputDriver.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"

namespace dunmere::digtest {

class PlayedScene {
public:
    explicit PlayedScene(platform::EngineContext& ctx) : ctx_(ctx) {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
        driver = std::make_shared<platform::DirectInputDriver>();
        platform::Input::SetDriver(driver);
    }

    // The first map's tutorial flies the camera to the first site and back before play is free.
    static constexpr float kCameraTourSeconds = 2.6f;

    // The store as earlier sessions left it, before Load: sites (by holder Index) unlocked, and finished.
    static void OpenSites(std::initializer_list<int> sites) {
        for (int index : sites) platform::Prefs::SetInt("unlockBuildingKey" + std::to_string(index), 1);
    }
    static void FinishSites(std::initializer_list<int> sites) {
        for (int index : sites) platform::Prefs::SetInt("digAreaCompletedKey" + std::to_string(index), 1);
    }

    // Loads the scene now and runs its first frame (every object started).
    void Load() {
        // The player answered the first launch's consent popup long ago (unless the test stored an answer):
        // analytics go out as they happen instead of waiting for the answer.
        for (const char* key : {"consent_status_PrivacyPolicy", "consent_status_Analytics"})
            if (!platform::Prefs::HasKey(key)) platform::Prefs::SetInt(key, 1);
        ctx_.scene().LoadNow("GameScene");
        ctx_.RunFrame();
    }
    // Loads and waits out the first map's camera tour.
    void LoadPastCameraTour() {
        Load();
        ctx_.RunSeconds(kCameraTourSeconds);
    }

    // Puts the player into a site as the radial bar would, with the digging tool's trigger off so that only the
    // test digs; null when the player did not get in.
    PlayerDigger* EnterByHand(int site) {
        auto* digger = player().GetComponentInChildren<PlayerDigger>(true);
        if (!digger) return nullptr;
        digger->GetComponent<platform::Collider>()->SetEnabled(false);
        DigAreaManager::Instance()->CurrentDigAreaControl = Entry(site);
        PlayerManager::Instance()->TeleportPlayerToDigArea(true);
        ctx_.RunFrame();
        return player().toolType == PlayerToolType::PickaxeTool ? digger : nullptr;
    }
    // Reloads as the game does (at the end of a frame) and runs the new scene's first frame.
    void Reload() {
        platform::SceneManager::LoadScene("GameScene");
        ctx_.RunFrame();
        ctx_.RunFrame();
    }

    PlayerMovement& player() const { return *PlayerManager::Instance()->PlayerMovement; }
    platform::Vector3 position() const { return player().transform().position(); }

    // The stick that walks the player along world direction (x, z), given the camera's heading.
    platform::Vector2 StickFor(platform::Vector3 world) const {
        const float yaw = CameraController::Instance()->transform().eulerAngles().y;
        const float theta = -yaw * platform::Mathf::Deg2Rad;
        const float c = std::cos(theta), s = std::sin(theta);
        platform::Vector2 d{world.x * c + world.z * s, -world.x * s + world.z * c};
        return d.normalized();
    }
    void Stick(platform::Vector2 v) { driver->stick = v; }
    void Release() { driver->stick = platform::Vector2{}; }

    // Steers to `target` (x and z) until it is within `reach`, `stop` says so, or `timeout` game seconds pass.
    bool WalkTo(platform::Vector3 target, float reach, float timeout, const std::function<bool()>& stop = {}) {
        const double until = platform::Time::time() + timeout;
        while (platform::Time::time() < until) {
            if (stop && stop()) {
                Release();
                return true;
            }
            platform::Vector3 to = target - position();
            to.y = 0;
            if (to.magnitude() <= reach) {
                Release();
                return true;
            }
            Stick(StickFor(to));
            ctx_.RunFrame();
        }
        Release();
        return false;
    }

    // Walks lanes across the site's pit until its current layer is finished (or `timeout` passes).
    bool DigCurrentLayer(const DigArea& area, float timeout) {
        const int layer = area.currentLevelIndex;
        const platform::Vector3 centre = area.transform().position();
        const auto done = [&] { return area.currentLevelIndex != layer; };
        const double until = platform::Time::time() + timeout;
        for (int pass = 0; !done() && platform::Time::time() < until; ++pass) {
            for (float z = -7.0f; z <= 7.0f && !done(); z += 2.0f) {
                const float x = (static_cast<int>(z + 7.0f) / 2 + pass) % 2 == 0 ? 7.3f : -7.3f;
                WalkTo(centre + platform::Vector3{-x, 0, z}, 0.3f, 4, done);
                WalkTo(centre + platform::Vector3{x, 0, z}, 0.3f, 4, done);
            }
        }
        Release();
        return done();
    }

    // The site of a holder Index, and its entry (which is inactive while the site is locked).
    static DigAreaInfo* SiteInfo(int index) {
        for (const auto& info : DigAreaManager::Instance()->DigAreaInfoList)
            if (info && info->Index() == index) return info.get();
        return nullptr;
    }
    static DigAreaControl* Entry(int index) {
        DigAreaInfo* info = SiteInfo(index);
        auto* holder = info ? info->GetComponentInParent<HolderAreaControl>() : nullptr;
        return holder ? holder->GetComponentInChildren<DigAreaControl>(true) : nullptr;
    }

    // Walks onto the site's entry and stands there until the radial bar has teleported the player in; false if
    // it never happened.
    bool EnterSite(int index) {
        DigAreaControl* entry = Entry(index);
        if (!entry || !WalkTo(entry->transform().position(), 0.5f, 10)) return false;
        const auto inside = [this] { return player().toolType == PlayerToolType::PickaxeTool; };
        for (int frame = 0; frame < 120 && !inside(); ++frame) ctx_.RunFrame();
        ctx_.RunFrame();
        return inside();
    }

    std::shared_ptr<platform::DirectInputDriver> driver;

private:
    platform::EngineContext& ctx_;
};

}  // namespace dunmere::digtest
