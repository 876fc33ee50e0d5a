#include "game/ads/CrossPromoBillboard.h"

#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/IAssetsService.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "game/ads/BillboardLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/TextureQuad.h"

namespace dunmere {

void CrossPromoBillboard::Update() {
    retired_.reset();
    UpdateLook();
    if (square_ || platform::Time::realtimeSinceStartup() < nextAsk_) return;
    nextAsk_ = platform::Time::realtimeSinceStartup() + 0.5;  // at most twice a second while nothing is ready
    TryShow();
}

void CrossPromoBillboard::TryShow() {
    platform::TextureQuad* quad = screen.get();
    if (!quad) {
        quad = gameObject().GetComponentInChildren<platform::TextureQuad>();
        screen = quad;
    }
    if (!quad || !Tessaril::Core::IsInitialized()) return;
    auto* service = Tessaril::Core::GetService<Tessaril::CrossPromo::CrossPromoService>();
    if (!service || !service->IsInitialized()) return;
    std::shared_ptr<Tessaril::CrossPromo::EmbeddedSquare> square =
        service->GetAd<Tessaril::CrossPromo::EmbeddedSquare>();
    if (!square) return;
    square_ = square;
    CrossPromoBillboard* self = this;
    square->Show(quad->texture(), &gameObject(), [self](Tessaril::CrossPromo::EmbeddedSquare& hidden) {
        if (self->square_.get() != &hidden) return;
        // Hidden (no creative left, or one that would not play): the screen blanks and asks again later.
        if (platform::TextureQuad* q = self->screen.get()) q->texture()->Clear();
        self->nextAsk_ = platform::Time::realtimeSinceStartup() + self->retrySeconds;
        // Released on the next frame: the square is still inside its own Hide here.
        self->retired_ = std::move(self->square_);
    });
}

void CrossPromoBillboard::UpdateLook() {
    if (look_ || lookBundle.empty()) return;
    const double now = platform::Time::realtimeSinceStartup();
    if (!lookRequest_) {
        // The look's server is the sandbox's in the shipped configuration, reachable once cross-promotion runs.
        if (now < nextLookAsk_ || !Tessaril::Core::IsInitialized()) return;
        auto* crossPromo = Tessaril::Core::GetService<Tessaril::CrossPromo::CrossPromoService>();
        auto* assets = Tessaril::Core::GetService<Tessaril::Assets::IAssetsService>();
        if (crossPromo && crossPromo->IsInitialized() && assets) lookRequest_ = assets->LoadBundle(lookBundle);
        return;
    }
    // Polled rather than called back: the request may end after this billboard is gone.
    if (!lookRequest_->IsDone()) return;
    if (!lookRequest_->IsSuccessful()) {
        // Another billboard's request is fetching the same bundle: ask again a little later, to share it then.
        // Other failures were logged by the service, and the screen keeps its own colour.
        if (lookRequest_->StatusCode() ==
            static_cast<int32_t>(Tessaril::Assets::AssetsRequestStatusCode::AlreadyDownloading)) {
            lookRequest_.reset();
            nextLookAsk_ = now + 1;
        }
        return;
    }
    look_ = lookRequest_->Bundle();
    platform::TextureQuad* quad = screen.get();
    if (!quad) quad = gameObject().GetComponentInChildren<platform::TextureQuad>();
    if (auto* look = look_ ? look_->Find<BillboardLook>("BillboardLook") : nullptr; look && quad)
        quad->SetColor(look->idleColor);
}

void CrossPromoBillboard::OnDisable() {
    if (square_ && !square_->isDestroyed) {
        auto square = std::move(square_);
        square->Destroy();
    }
    square_.reset();
    retired_.reset();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CrossPromoBillboard, FIELD(screen), FIELD(retrySeconds), FIELD(lookBundle));
DUNMERE_ASSET(dunmere::BillboardLook, FIELD(idleColor));
