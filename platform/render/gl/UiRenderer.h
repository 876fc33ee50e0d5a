#pragma once
// Draws the UI canvases over the scene: images as coloured quads (filled images as their filled part, round
// sprites as discs), texts through a FreeType glyph atlas (fallback faces included, so Arabic and Hebrew draw),
// canvas-group alpha, and the looks of buttons (pressed darker, not interactable greyed).
//
// Implements: one dynamic vertex buffer and one draw per frame in the order of UIState::Collect; a 1024x1024
// single-channel glyph atlas with shelf packing, emptied and refilled when full.
// Texture images (dynamic textures: video ads) are drawn in their place in that order, each breaking the batch.
// Does not implement: sprite textures (sprites draw as their colour), sliced borders, world-space canvases.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/ui/UIState.h"

namespace platform {
class Image;
class Text;
class TextureImage;
class DynamicTexture;
class FontFace;
struct Rect;
}  // namespace platform

namespace platform::gl {

class TextureCache;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    bool Initialize(std::string& error);
    // Draws every active canvas into the bound target of `width` x `height` pixels.
    void Draw(int width, int height);
    // Where texture images (video ads) get their GL textures; without one they are not drawn.
    void SetTextureCache(TextureCache* cache) { textures_ = cache; }
    // The button the pointer is holding down, drawn pressed (null: none).
    void SetPressed(const void* button) { pressed_ = button; }
    int lastQuads() const { return quads_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float mode;  // 0 solid, 1 glyph (alpha from the atlas), 2 disc (u, v in -1..1), 3 texture image
    };
    // A run of vertices drawn with one texture image's texture (0: the glyph atlas only).
    struct Segment {
        std::size_t first;
        const DynamicTexture* texture;
    };
    struct GlyphSlot {
        float u0, v0, u1, v1;
        int left, top, width, height;  // bitmap placement in pixels, top from the baseline
        bool valid;
    };
    void Quad(float x0, float y0, float x1, float y1, Color c, float mode, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    void Triangle(Vector2 a, Vector2 b, Vector2 c, Color col);
    void DrawImage(const Image& image, const UIElement& e);
    void DrawText(Text& text, const UIElement& e);
    void DrawTextureImage(const TextureImage& image, const UIElement& e);
    const GlyphSlot* Glyph(FontFace* face, unsigned glyphIndex, int pixelSize, bool bold);
    void ResetAtlas();

    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0, atlas_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Segment> segments_;
    TextureCache* textures_ = nullptr;
    std::vector<UIElement> elements_;
    std::unordered_map<uint64_t, GlyphSlot> glyphs_;
    std::vector<unsigned char> atlasPixels_;
    bool atlasDirty_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    const void* pressed_ = nullptr;
    int quads_ = 0;
    static constexpr int kAtlasSize = 1024;
};

}  // namespace platform::gl
