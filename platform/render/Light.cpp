/*
 * Keeps a light in the RenderState list while it is enabled, using slot_ to find its entry again,
 * and declares the fields that content can set.
 */
#include "platform/render/Light.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderState.h"

namespace platform {

Light::~Light() {
    // Covers destruction while still listed, when the list would otherwise keep a dangling
    // pointer; the context or render state may be absent by then.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (RenderState* state = ctx->Find<RenderState>()) state->Unregister(*this, slot_);
}

void Light::OnEnable() { RenderState::Current().Register(*this, slot_); }
void Light::OnDisable() { RenderState::Current().Unregister(*this, slot_); }

Vector3 Light::direction() const { return transform().forward(); }

std::vector<FieldInfo> Light::SerialisedFields() {
    using Self = Light;
    return {FIELD_AS("lightType", type_), FIELD_AS("color", color_), FIELD_AS("intensity", intensity_),
            FIELD_AS("range", range_), FIELD_AS("spotAngle", spotAngle_)};
}

}  // namespace platform

namespace {
const bool kLightRegistered =
    platform::RegisterComponentType<platform::Light>("platform::Light", platform::Light::SerialisedFields());
}
