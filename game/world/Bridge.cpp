/*
 * Takes a bridge from hidden to walkable. Awake finds the trigger and shrinks the bridge to zero
 * scale, so Initialize has to follow to bring it to full size: by tween with the trigger on, or at
 * once with the trigger off. When the player enters the trigger an interstitial is requested, and
 * its close and its failure both lead to InterstitialCloseOrFail, which hides the tutorial and
 * switches the trigger off.
 */
#include "game/world/Bridge.h"

#include "game/ads/SDKWrapper.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void Bridge::Awake() {
    if (!coll) {
        // The trigger is the one collider that is a trigger; the deck's colliders are walked on.
        std::vector<platform::Collider*> colliders;
        gameObject().GetComponentsInChildren<platform::Collider>(colliders, true);
        for (platform::Collider* c : colliders)
            if (c->isTrigger) {
                coll = c;
                break;
            }
    }
    transform().SetLocalScale({0, 0, 0});
}

void Bridge::Initialize(bool isAnimating) {
    if (coll) coll->SetEnabled(isAnimating);
    if (isAnimating)
        platform::TweenScale(transform(), 1.0f, PopInDuration);
    else
        transform().SetLocalScale({1, 1, 1});
}

void Bridge::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    // The advertisement can end after the bridge is gone, so the callback tests its reference
    // before using it.
    auto done = [self = platform::Ref<Bridge>(this)] {
        if (self) self->InterstitialCloseOrFail();
    };
    SDKWrapper::ShowInterstitial(MapUnlockInterstitial, done, done);
}

void Bridge::InterstitialCloseOrFail() {
    if (UIManager* ui = UIManager::Instance()) {
        if (ui->TutorialCanvas) ui->TutorialCanvas->SetBridgeTutorial(false);
        ui->SetTutorialCanvas(false);
    }
    if (coll) coll->SetEnabled(false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Bridge, FIELD(coll));
