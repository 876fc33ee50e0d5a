/*
 * Keeps each enabled quad in a list held by the current engine context, from which the front end
 * draws. OnEnable adds the quad and OnDisable takes it out, with slot_ passed along to identify
 * its entry.
 */
#include "platform/render/TextureQuad.h"

#include "platform/core/EngineContext.h"
#include "platform/render/ComponentList.h"

namespace platform {

namespace {
struct TextureQuadList {
    ComponentList<TextureQuad> quads;
};
}  // namespace

TextureQuad::~TextureQuad() {
    // A slot below 0 means the quad is not listed. The context may already be gone at shutdown,
    // hence TryCurrent rather than Current.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->Get<TextureQuadList>().quads.Remove(slot_);
}

const std::shared_ptr<DynamicTexture>& TextureQuad::texture() {
    if (!texture_) texture_ = std::make_shared<DynamicTexture>();
    return texture_;
}

const std::vector<TextureQuad*>& TextureQuad::All() {
    return EngineContext::Current().Get<TextureQuadList>().quads.items();
}

void TextureQuad::OnEnable() { EngineContext::Current().Get<TextureQuadList>().quads.Add(this, slot_); }
void TextureQuad::OnDisable() { EngineContext::Current().Get<TextureQuadList>().quads.Remove(slot_); }

std::vector<FieldInfo> TextureQuad::SerialisedFields() {
    return {MakeField<TextureQuad>("size", &TextureQuad::size_), MakeField<TextureQuad>("color", &TextureQuad::color_)};
}

}  // namespace platform

namespace {
const bool kTextureQuadRegistered = platform::RegisterComponentType<platform::TextureQuad>(
    "platform::TextureQuad", platform::TextureQuad::SerialisedFields());
}
