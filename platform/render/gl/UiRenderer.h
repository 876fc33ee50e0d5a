#pragma once
// Draws the UI canvases: world-space canvases (the price signs, tourists' panels) in the scene, through the main
// camera and depth-tested against what the scene drew, then the screen-space canvases over everything. Images
// draw their sprite's picture (SpriteAtlas) tinted by their colour, as filled parts, nine-slice borders or, for
// sprites without a picture, as their colour (round sprites as discs); texts through a FreeType glyph atlas
// (fallback faces included, so Arabic and Hebrew draw); canvas-group alpha and the looks of buttons (pressed
// darker; one that cannot be pressed dimmed by its disabled tint, its label and icons with it).
//
// Texture images (dynamic textures: video ads) draw in their place in the screen order, each breaking the batch.
//
// Implements: one vertex buffer and at most two draws per frame (world, then screen) whatever the sprites; world
// canvases farthest first, clipped by the GPU at the camera's near plane, never writing depth; every element
// placed by its full transform (rotated and scaled elements draw so); world texts rasterised near the size they
// show at; a 1024x1024 single-channel glyph atlas with shelf packing, emptied and refilled when full.
// Does not implement: tiled images, masks, world-space canvases under a camera other than the main one.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/render/gl/SpriteAtlas.h"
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
    int lastDrawCalls() const { return drawCalls_; }
    SpriteAtlas& sprites() { return sprites_; }

private:
    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
        float mode;  // 0 solid, 1 glyph (alpha from the glyph atlas), 2 disc (u, v in -1..1), 3 sprite picture,
                     // 4 texture image
    };
    // A run of vertices drawn with one texture image's texture (null: the atlases only).
    struct Segment {
        std::size_t first;
        const DynamicTexture* texture;
    };
    struct GlyphSlot {
        float u0, v0, u1, v1;
        int left, top, width, height;  // bitmap placement in pixels, top from the baseline
        bool valid;
    };
    // A point of the element being drawn, in its own rectangle's space, to the target's space.
    void Emit(Vector2 local, Vector2 uv, Color c, float mode);
    void Quad(float x0, float y0, float x1, float y1, Color c, float mode, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    void DrawElement(const UIElement& e);
    // The colour of a graphic of a button (its own or one beneath it) as the button's state shows it.
    static Color ButtonLook(Color c, const UIElement& e);
    void DrawImage(const Image& image, const UIElement& e);
    void DrawText(Text& text, const UIElement& e);
    void DrawTextureImage(const TextureImage& image, const UIElement& e);
    // Draws vertices [first, end) in the segments' textures.
    void DrawRange(std::size_t first, std::size_t end);
    const GlyphSlot* Glyph(FontFace* face, unsigned glyphIndex, int pixelSize, bool bold);
    void ResetAtlas();

    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0, atlas_ = 0;
    SpriteAtlas sprites_;
    std::vector<Vertex> vertices_;  // world elements first, then screen ones
    std::vector<Segment> segments_;
    TextureCache* textures_ = nullptr;
    std::vector<UIElement> elements_;
    std::vector<std::pair<float, std::size_t>> worldOrder_;  // distance, element index
    std::unordered_map<uint64_t, GlyphSlot> glyphs_;
    std::vector<unsigned char> atlasPixels_;
    bool atlasDirty_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    const void* pressed_ = nullptr;
    int quads_ = 0, drawCalls_ = 0;
    // The element being drawn: its local-to-target matrix, and for world text the screen pixels per world unit.
    const Matrix4x4* toTarget_ = nullptr;
    bool worldPass_ = false;
    Vector3 cameraPosition_, cameraForward_;
    float pixelsPerWorldUnitAt1_ = 0;  // at one unit in front of the camera (perspective), or everywhere (ortho)
    bool cameraOrthographic_ = false;
    static constexpr int kAtlasSize = 1024;
};

}  // namespace platform::gl
