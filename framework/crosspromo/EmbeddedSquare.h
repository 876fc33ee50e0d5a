#pragma once
// A cross-promotion video drawn inside the game's own interface: the engine's video player, added to a host object
// of the caller's, plays the creative into the caller's texture. After each pass it shows the next creative of
// its placement (AutoDisplayNextCreation), loops (LoopCreationInManualMode) or hides; a click runs the click chain
// and then does what the unit's behaviourOnClick says.
#include <functional>
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/CrossPromoAd.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class DynamicTexture;
class GameObject;
class VideoPlayer;
}  // namespace platform

namespace Tessaril::CrossPromo {

class EmbeddedSquare : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::EmbeddedSquare;
    using HideHandler = std::function<void(EmbeddedSquare&)>;

    explicit EmbeddedSquare(std::string identifier) : CrossPromoAd(AdUnit::EmbeddedSquare, std::move(identifier)) {}
    ~EmbeddedSquare() override;

    std::string assetUrl;  // the local video file
    bool isVideo = true;
    bool AutoExecuteImpression = true;
    bool AutoDisplayNextCreation = true;
    bool LoopCreationInManualMode = true;

    // Set by the controller: what a click does, and where the next creative of the placement comes from.
    EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
    bool hasConfiguration = false;
    std::function<std::shared_ptr<EmbeddedSquare>()> nextCreation;

    // Not supported: an embedded square needs a texture and a host object.
    void Show() override;
    // Plays into `targetTexture` on a video player added to `host`; `hideElementDisplayingAdHandler` is called
    // with the ad when it hides. Moves to the main thread when called elsewhere.
    void Show(std::shared_ptr<platform::DynamicTexture> targetTexture, platform::GameObject* host,
              HideHandler hideElementDisplayingAdHandler);
    // Shows the next creative of the placement, or hides when there is none.
    void Next();
    void Click() override;
    void Hide() override;
    void Destroy() override;
    // Records the impression only when AutoExecuteImpression is off (else the display does).
    void Impress() override;

    bool isClickRunning() const { return clickRunning_ != nullptr; }
    const std::shared_ptr<platform::DynamicTexture>& targetTexture() const { return target_; }
    platform::VideoPlayer* videoPlayer() const;

protected:
    void Display() override;

private:
    void OnPassEnded();
    void OnPlayError(const std::string& error);

    std::shared_ptr<platform::DynamicTexture> target_;
    platform::Ref<platform::GameObject> host_;
    platform::Ref<platform::VideoPlayer> player_;
    HideHandler hideHandler_;
    platform::SubscriptionSet playerEvents_;
    std::shared_ptr<bool> clickRunning_;  // set while the click chain runs (currentClickTask)
    bool hiddenRaised_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Tessaril::CrossPromo
