/*
 * Drives one video player through a series of creatives. Show stores the target, host and hide
 * handler and reaches Display on the main thread; the player's events then raise Shown, move to
 * the next creative or hide. Next keeps the same square and player and copies another square's
 * data into them, while Hide is final: it sets isDestroyed, after which the square is not shown
 * again. Callbacks that may outlive the square hold a weak copy of the alive_ flag and test it
 * before touching members.
 */
#include "framework/crosspromo/EmbeddedSquare.h"

#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"
#include "platform/core/GameObject.h"
#include "platform/render/DynamicTexture.h"
#include "platform/sdk/VideoPlayer.h"

namespace Tessaril::CrossPromo {

// Deletion raises no Hidden and calls no hide handler; it removes the player, and that only while
// an engine context still exists.
EmbeddedSquare::~EmbeddedSquare() {
    *alive_ = false;
    if (platform::EngineContext::TryCurrent())
        if (platform::VideoPlayer* player = player_.get()) platform::Destroy(player);
}

platform::VideoPlayer* EmbeddedSquare::videoPlayer() const { return player_.get(); }

void EmbeddedSquare::Show() {
    Exceptions::Throw(
        std::logic_error("An embedded square cannot be shown without a target texture and a host object: use "
                         "EmbeddedSquare::Show(targetTexture, host, hideElementDisplayingAdHandler)."));
}

void EmbeddedSquare::Show(std::shared_ptr<platform::DynamicTexture> targetTexture, platform::GameObject* host,
                          HideHandler hideElementDisplayingAdHandler) {
    if (isDestroyed) {
        if (!RefuseIfDestroyed()) ShowFailed();
        return;
    }
    if (!targetTexture) {
        Exceptions::Throw(std::invalid_argument("targetTexture"));
        return;
    }
    if (!host) {
        Exceptions::Throw(std::invalid_argument("host"));
        return;
    }
    if (!hideElementDisplayingAdHandler) {
        Exceptions::Throw(std::invalid_argument("hideElementDisplayingAdHandler"));
        return;
    }
    target_ = std::move(targetTexture);
    host_ = host;
    hideHandler_ = std::move(hideElementDisplayingAdHandler);
    if (ThreadUtility::IsMainThread()) {
        Display();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    ThreadUtility::ExecuteOnMainThread([this, alive] {
        // The square may be deleted or hidden before the main thread runs this, so both are
        // checked here.
        if (auto a = alive.lock(); a && *a && !isDestroyed) Display();
    });
}

void EmbeddedSquare::Display() {
    platform::GameObject* host = host_.get();
    if (!host || !target_) {
        Log::Error("[CP] The embedded square's host object is gone; it cannot be shown.");
        ShowFailed();
        return;
    }
    platform::VideoPlayer* player = player_.get();
    // The player and its three subscriptions are made once and reused by later creatives;
    // subscribing on each Display would make one finished pass call OnPassEnded several times.
    if (!player) {
        player = &host->AddComponent<platform::VideoPlayer>();
        player_ = player;
        std::weak_ptr<bool> alive = alive_;
        playerEvents_ += player->loopPointReached.Add([this, alive] {
            if (auto a = alive.lock(); a && *a) OnPassEnded();
        });
        playerEvents_ += player->errorReceived.Add([this, alive](const std::string& error) {
            if (auto a = alive.lock(); a && *a) OnPlayError(error);
        });
        playerEvents_ += player->prepareCompleted.Add([this, alive] {
            if (auto a = alive.lock(); !a || !*a) return;
            // Shown once the first frame is in the texture: a creative that does not play is never shown.
            Shown();
            Log::Info("[CP] Show embedded square with promoted app id " + currentlyDisplayedAdInfo.promotedAppId + ".");
            if (AutoExecuteImpression) RecordImpression();
        });
    }
    player->url = assetUrl;
    player->SetTargetTexture(target_);
    // Automatic advance needs the pass to end, so it turns looping off even when
    // LoopCreationInManualMode is true; with both false the single pass ends in Hide.
    player->isLooping = !AutoDisplayNextCreation && LoopCreationInManualMode;
    player->Play();
}

void EmbeddedSquare::OnPlayError(const std::string& error) {
    Log::Error("[CP] The embedded square's creative " + assetUrl + " cannot be played: " + error);
    ShowFailed();
    // A ShowFailed handler may already have hidden the square, hence the test of isDestroyed.
    if (!isDestroyed) Hide();
}

void EmbeddedSquare::OnPassEnded() {
    if (isDestroyed) return;
    if (AutoDisplayNextCreation)
        Next();
    else if (!LoopCreationInManualMode)
        Hide();
}

void EmbeddedSquare::Next() {
    if (RefuseIfDestroyed()) return;
    std::shared_ptr<EmbeddedSquare> next = nextCreation ? nextCreation() : nullptr;
    if (!next) {
        Hide();
        return;
    }
    assetUrl = next->assetUrl;
    localContentAssetUrl = next->localContentAssetUrl;
    localHostAssetUrl = next->localHostAssetUrl;
    currentlyDisplayedAdInfo = next->currentlyDisplayedAdInfo;
    impressionTracked = false;  // a new creative: its display is a new impression
    // The fetched square serves only as a carrier of data; marking it destroyed keeps it from
    // being shown separately.
    next->isDestroyed = true;
    Display();
}

void EmbeddedSquare::Impress() {
    if (!AutoExecuteImpression) RecordImpression();
}

void EmbeddedSquare::Click() {
    if (RefuseIfDestroyed()) return;
    if (clickRunning_) return;
    try {
        if (executeClick) {
            auto running = std::make_shared<bool>(true);
            clickRunning_ = running;
            std::weak_ptr<bool> alive = alive_;
            platform::Task<bool> task = executeClick(Unit, currentlyDisplayedAdInfo);
            // The marker blocks further clicks until the task completes, and a completion removes
            // only the marker of its own click.
            task.Then([this, alive, running](const bool&) {
                if (auto a = alive.lock(); a && *a && clickRunning_ == running) clickRunning_.reset();
            });
        }
        Clicked();
        const EmbeddedSquareBehaviourOnClick behaviour =
            hasConfiguration ? behaviourOnClick : EmbeddedSquareBehaviourOnClick::ShowNextVideo;
        // A Clicked handler may have hidden the square, in which case there is nothing left to
        // advance or hide.
        if (isDestroyed) return;
        switch (behaviour) {
            case EmbeddedSquareBehaviourOnClick::DoNothing:
                break;
            case EmbeddedSquareBehaviourOnClick::ShowNextVideo:
                Next();
                break;
            case EmbeddedSquareBehaviourOnClick::Hide:
                Hide();
                break;
        }
    } catch (const std::exception& e) {
        Log::ErrorFormat("[CP] Exception during click.\n{0}", e.what());
    }
}

void EmbeddedSquare::Hide() {
    if (RefuseIfDestroyed()) return;
    // Set first, so that a Destroy call from the hide handler or a Hidden listener returns at once
    // instead of running this again.
    isDestroyed = true;
    playerEvents_.Clear();
    if (platform::VideoPlayer* player = player_.get()) {
        player->Stop();
        platform::Destroy(player);
    }
    player_ = {};
    HideHandler handler = std::move(hideHandler_);
    hideHandler_ = nullptr;
    if (handler) handler(*this);
    if (!hiddenRaised_) {
        hiddenRaised_ = true;
        Hidden();
    }
    // Released last, so the hide handler and Hidden listeners can still read targetTexture(),
    // whereas videoPlayer() is already null for them.
    host_ = {};
    target_.reset();
}

void EmbeddedSquare::Destroy() {
    if (isDestroyed) return;
    Hide();
}

}  // namespace Tessaril::CrossPromo
