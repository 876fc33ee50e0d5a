#pragma once
// The billboard in the town of each map (it stands behind the town's shops and moves with the town): its screen is
// a texture quad on which the cross-promotion service's embedded square plays the publisher's other games. It asks
// for a square once the service has one ready, and again a while after a square hid itself (no creative left, a
// creative that would not play); until then the screen shows its own colour, the idle colour of the BillboardLook
// in the content bundle `lookBundle` once the assets service has loaded it.
//   {"type": "CrossPromoBillboard", "screen": "Screen", "retrySeconds": 5, "lookBundle": "town_billboard"}
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TextureQuad;
}
namespace Tessaril::CrossPromo {
class EmbeddedSquare;
}
namespace Tessaril::Assets {
class BundleRequest;
class ContentBundle;
}  // namespace Tessaril::Assets

namespace dunmere {

class CrossPromoBillboard : public platform::Behaviour {
public:
    platform::Ref<platform::TextureQuad> screen;
    float retrySeconds = 5;  // real seconds between asks while no square plays
    std::string lookBundle;  // configured assets resource with the BillboardLook; empty: the screen's own colour

    // The square on the screen, if any (tests look at it).
    const std::shared_ptr<Tessaril::CrossPromo::EmbeddedSquare>& square() const { return square_; }
    // The loaded look bundle, if any.
    const std::shared_ptr<Tessaril::Assets::ContentBundle>& look() const { return look_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void TryShow();
    // Asks for the look bundle once cross-promotion runs and puts its idle colour on the screen when it is in.
    void UpdateLook();

    std::shared_ptr<Tessaril::CrossPromo::EmbeddedSquare> square_;
    std::shared_ptr<Tessaril::CrossPromo::EmbeddedSquare> retired_;
    double nextAsk_ = 0;  // realtimeSinceStartup
    std::shared_ptr<Tessaril::Assets::BundleRequest> lookRequest_;
    double nextLookAsk_ = 0;  // realtimeSinceStartup
    std::shared_ptr<Tessaril::Assets::ContentBundle> look_;
};

}  // namespace dunmere
