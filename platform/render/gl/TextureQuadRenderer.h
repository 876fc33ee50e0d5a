#pragma once
// Draws the world's texture quads (video billboards) after the scene, depth-tested against it: each quad with its
// dynamic texture, or its colour while the texture has no pixels. Unlit, so a video keeps its own colours.
#include <vector>

#include "platform/render/gl/ShaderProgram.h"

namespace platform::gl {

class TextureCache;

class TextureQuadRenderer {
public:
    TextureQuadRenderer() = default;
    ~TextureQuadRenderer();
    bool Initialize(std::string& error);
    void Draw(TextureCache& textures);
    int lastQuads() const { return quads_; }

private:
    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    int quads_ = 0;
};

}  // namespace platform::gl
