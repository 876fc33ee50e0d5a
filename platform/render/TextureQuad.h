#pragma once
// A flat picture in the world: a rectangle of `size` world units centred on its object, in its local x-y plane (read
// the right way round from its -Z side), showing a dynamic texture, or its colour while the texture has no pixels.
// Billboards that play a video use it; enabled quads of active objects are listed for the front end.
//   {"type": "TextureQuad", "size": [3, 3], "color": "#2b2b2b"}
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Vector.h"
#include "platform/render/DynamicTexture.h"

namespace platform {

class TextureQuad : public Component {
public:
    TextureQuad() = default;
    ~TextureQuad() override;

    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // The texture shown; made on first use, so a player that plays into it and the quad share one.
    const std::shared_ptr<DynamicTexture>& texture();
    void SetTexture(std::shared_ptr<DynamicTexture> texture) { texture_ = std::move(texture); }

    // The quads the front end draws this frame (current context).
    static const std::vector<TextureQuad*>& All();

    static std::vector<FieldInfo> SerialisedFields();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 size_{1, 1};
    Color color_{0.17f, 0.17f, 0.17f, 1};
    std::shared_ptr<DynamicTexture> texture_;
    int slot_ = -1;
};

}  // namespace platform
