/*
 * Turns the UI elements of a frame into one vertex list, then draws it in two passes. Draw
 * collects the elements and passes them to DrawElement, which sets the matrix in toTarget_ and
 * hands over to the image, text or texture image code; their triangles end in Emit. A mode in the
 * vertex tells the shader how to colour it, so pictures, glyphs and plain shapes share a call.
 * World canvases fill the front of the list and screen ones the rest, and segments_ cuts it where
 * a texture image needs its own texture. Glyphs and sprites are packed while vertices are built,
 * so both atlases are uploaded after that and before drawing.
 */
#include "platform/render/gl/UiRenderer.h"

#include <GLES3/gl3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderState.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"

namespace platform::gl {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;  // screen pixels (origin bottom-left, y up) or world units to clip space
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uAtlas;
uniform sampler2D uSprites;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    if (vMode > 3.5) {
        fragColor = texture(uImage, vUv) * vColor;
    } else if (vMode > 2.5) {
        fragColor = vColor * texture(uSprites, vUv);
    } else if (vMode > 1.5) {
        float r = dot(vUv, vUv);
        float edge = fwidth(r);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(1.0 - edge, 1.0, r)));
    } else if (vMode > 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    } else {
        fragColor = vColor;
    }
}
)";

// Sutherland-Hodgman: the part of a convex polygon inside the unit square.
std::vector<Vector2> ClipToUnitSquare(std::vector<Vector2> poly) {
    // Cuts the polygon at one line, `axis` = `bound`, and keeps one side. Walking the edges in
    // order keeps the result convex and in the same winding.
    auto clip = [](const std::vector<Vector2>& in, int axis, float bound, bool keepBelow) {
        std::vector<Vector2> out;
        auto inside = [&](Vector2 p) {
            return keepBelow ? p[static_cast<std::size_t>(axis)] <= bound : p[static_cast<std::size_t>(axis)] >= bound;
        };
        for (std::size_t i = 0; i < in.size(); ++i) {
            // The index wraps, so the last edge runs back to the first point.
            Vector2 a = in[i], b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            // One end is inside and the other is not, so pb - pa cannot be 0. From -0.5 to 1.5
            // with the bound at 0, t is 0.25.
            if (ia != ib) {
                float pa = a[static_cast<std::size_t>(axis)], pb = b[static_cast<std::size_t>(axis)];
                float t = (bound - pa) / (pb - pa);
                out.push_back(a + (b - a) * t);
            }
        }
        return out;
    };
    // Left, right, bottom, top. A cut adds at most one corner, so a triangle comes out with at
    // most seven.
    poly = clip(poly, 0, 0.0f, false);
    if (!poly.empty()) poly = clip(poly, 0, 1.0f, true);
    if (!poly.empty()) poly = clip(poly, 1, 0.0f, false);
    if (!poly.empty()) poly = clip(poly, 1, 1.0f, true);
    return poly;
}

bool LooksRound(const Sprite* s) {
    if (!s) return false;
    std::string n = s->name();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    return n.find("circle") != std::string::npos || n.find("knob") != std::string::npos ||
           n.find("round") != std::string::npos || n.find("disc") != std::string::npos;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

bool UiRenderer::Initialize(std::string& error) {
    // Comes first, so a failed build returns before the GL objects below are created.
    if (!program_.Build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Offsets count floats in the order Emit writes them: position at 0, uv at 3, colour at 5,
    // mode at 9. A change to Vertex has to be made here and in Emit too.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Gives atlasPixels_ its size and zeroes it, so it must precede the upload that reads it.
    ResetAtlas();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlasPixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    sprites_.Initialize();
    return true;
}

// Pixels, slots and shelf position are cleared together, since a slot left behind would point at
// texels that no longer hold its glyph. Just the CPU side changes here; atlasDirty_ makes Draw
// send it.
void UiRenderer::ResetAtlas() {
    atlasPixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    atlasDirty_ = true;
}

void UiRenderer::Emit(Vector2 local, Vector2 uv, Color c, float mode) {
    // toTarget_ must be set, as DrawElement does. The result is in screen pixels for screen
    // canvases and in world units for world canvases, matching the uMatrix of the pass.
    Vector3 p = toTarget_->MultiplyPoint({local.x, local.y, 0});
    vertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a, mode});
}

// Pairs (u0, v0) with (x0, y0), the bottom-left corner. Callers whose texture rows run top-down
// therefore pass the larger v first.
void UiRenderer::Quad(float x0, float y0, float x1, float y1, Color c, float mode, float u0, float v0, float u1,
                      float v1) {
    Vector2 a{x0, y0}, b{x1, y0}, d{x0, y1}, e{x1, y1};
    Vector2 ta{u0, v0}, tb{u1, v0}, td{u0, v1}, te{u1, v1};
    Emit(a, ta, c, mode);
    Emit(b, tb, c, mode);
    Emit(e, te, c, mode);
    Emit(a, ta, c, mode);
    Emit(e, te, c, mode);
    Emit(d, td, c, mode);
    ++quads_;
}

Color UiRenderer::ButtonLook(Color c, const UIElement& e) {
    // A button that cannot be pressed now (its own flag, inactive, or a canvas group above forbids it) is dimmed
    // as a whole, its label and icons with it, so a locked button reads as locked at a glance.
    if (!e.button) return c;
    // The tint multiplies alpha as well, so it can also fade the element.
    const Color t = e.button->currentTint();
    return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

void UiRenderer::DrawImage(const Image& image, const UIElement& e) {
    Rect d = image.GetDrawRect();  // in the element's own space, preserveAspect applied
    if (d.width <= 0 || d.height <= 0) return;
    Color c = image.color();
    c.a *= e.alpha;  // the colour's own alpha times the canvas groups'
    c = ButtonLook(c, e);
    // Darkens a held button to three quarters and leaves alpha alone.
    if (e.button && pressed_ == e.button) c = Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
    const Sprite* sprite = image.sprite();
    // Without a packed picture the sprite's name decides: a round one is drawn as a shader disc,
    // anything else as a plain rectangle in its colour.
    const SpriteAtlas::Region* picture = sprite ? sprites_.Find(*sprite) : nullptr;
    const bool round = !picture && LooksRound(sprite);
    const float mode = picture ? 3.0f : round ? 2.0f : 0.0f;
    const float x0 = d.x, y0 = d.y, x1 = d.x + d.width, y1 = d.y + d.height;
    // Normalised coordinates of the draw rectangle (0..1, y up) to texture coordinates of the mode.
    auto uvAt = [&](Vector2 p) -> Vector2 {
        // p.y = 0 is the bottom of the picture and gives v1; p.y = 1 gives v0, its top row.
        if (picture)
            return {picture->u0 + (picture->u1 - picture->u0) * p.x, picture->v1 + (picture->v0 - picture->v1) * p.y};
        if (round) return {p.x * 2 - 1, p.y * 2 - 1};
        return {0, 0};
    };
    auto at = [&](Vector2 p) { return Vector2{x0 + (x1 - x0) * p.x, y0 + (y1 - y0) * p.y}; };
    // Draws a sub-rectangle given in normalised coordinates. Position and texture are cut alike,
    // so a partly filled image is cropped rather than squeezed.
    auto part = [&](Vector2 lo, Vector2 hi) {
        Vector2 a = at(lo), b = at(hi), ta = uvAt(lo), tb = uvAt(hi);
        Quad(a.x, a.y, b.x, b.y, c, mode, ta.x, ta.y, tb.x, tb.y);
    };

    // Nine slices need a packed picture and a border above 0; otherwise the image goes on to the
    // plain quad below.
    if (image.type() == ImageType::Sliced && picture && sprite) {
        const Vector4 border = sprite->border;
        if (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0) {
            // The border keeps its size in canvas units (pixels at 100 pixels per unit); a rectangle smaller than
            // its borders shrinks them alike.
            float unitsPerPixel = 100.0f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
            // border holds left, bottom, right, top in x, y, z, w.
            float l = border.x * unitsPerPixel, b = border.y * unitsPerPixel, r = border.z * unitsPerPixel,
                  t = border.w * unitsPerPixel;
            // With borders of 20 and 20 on a width of 30, k is 0.75 and both become 15, so they
            // meet and the middle column has no width.
            if (l + r > d.width) {
                float k = d.width / (l + r);
                l *= k;
                r *= k;
            }
            if (b + t > d.height) {
                float k = d.height / (b + t);
                b *= k;
                t *= k;
            }
            // Size of the sprite's own part, since border / px must be a fraction of the region,
            // which may be a piece of a file.
            Vector2 px = sprite->pixelSize();
            if (px.x <= 0 || px.y <= 0) px = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
            const float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
            const float du = picture->u1 - picture->u0, dv = picture->v0 - picture->v1;  // dv < 0: up the texture
            // Uses the unshrunk border, so a border scaled down above still shows its whole strip
            // of the picture.
            const float us[4] = {picture->u0, picture->u0 + du * border.x / px.x, picture->u1 - du * border.z / px.x,
                                 picture->u1};
            const float vs[4] = {picture->v1, picture->v1 + dv * border.y / px.y, picture->v0 - dv * border.w / px.y,
                                 picture->v0};
            // Columns and rows without extent are skipped, which covers missing borders and a
            // middle squeezed to nothing.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], c, mode, us[i], vs[j], us[i + 1], vs[j + 1]);
            return;
        }
    }
    if (image.type() != ImageType::Filled || image.fillAmount() >= 1.0f) {
        part({0, 0}, {1, 1});
        return;
    }
    float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    FillMethod m = image.fillMethod();
    if (m == FillMethod::Horizontal || m == FillMethod::Vertical) {
        // Origin 1 fills from the right or the top: an amount of 0.3 then covers 0.7 to 1, against
        // 0 to 0.3 from the other side.
        bool fromFar = image.fillOrigin() == 1;
        float lo = fromFar ? 1 - amount : 0, hi = fromFar ? 1 : amount;
        if (m == FillMethod::Horizontal)
            part({lo, 0}, {hi, 1});
        else
            part({0, lo}, {1, hi});
        return;
    }
    // Radial: a fan from the sweep's centre, each wedge clipped to the unit square (a round sprite's full-circle
    // fill stays inside its disc instead).
    Image::RadialSweep sweep = image.GetRadialSweep();
    const bool disc = LooksRound(sprite) && m == FillMethod::Radial360;
    float total = sweep.total * amount;
    // Angles are in radians, at most 0.05 per wedge: a full turn takes 126 wedges and half of one
    // 63. The minimum of 2 covers very small amounts.
    int steps = std::max(2, static_cast<int>(std::ceil(total / 0.05f)));
    float a0 = std::atan2(sweep.start.y, sweep.start.x);
    // With y up, angles grow counter-clockwise, so a clockwise sweep counts down.
    float dir = sweep.clockwise ? -1.0f : 1.0f;
    for (int i = 0; i < steps; ++i) {
        // Both angles come from the index instead of a running sum, so a wedge ends exactly where
        // the next begins and no crack opens.
        float t0 = a0 + dir * total * static_cast<float>(i) / steps;
        float t1 = a0 + dir * total * static_cast<float>(i + 1) / steps;
        // In normalised units 0.5 is the radius of the disc. 3 is well beyond the square's
        // diagonal of about 1.41, so the clip, not the wedge's outer edge, sets the outline.
        const float reach = disc ? 0.5f : 3.0f;
        std::vector<Vector2> wedge = {sweep.centre, sweep.centre + Vector2{std::cos(t0), std::sin(t0)} * reach,
                                      sweep.centre + Vector2{std::cos(t1), std::sin(t1)} * reach};
        std::vector<Vector2> poly = disc ? wedge : ClipToUnitSquare(wedge);
        // Splits the convex polygon into triangles around its first point: 5 corners give 3, and
        // fewer than 3 give none.
        for (std::size_t k = 1; k + 1 < poly.size(); ++k)
            for (Vector2 p : {poly[0], poly[k], poly[k + 1]}) Emit(at(p), uvAt(p), c, mode);
    }
    ++quads_;
}

const UiRenderer::GlyphSlot* UiRenderer::Glyph(FontFace* face, unsigned glyphIndex, int pixelSize, bool bold) {
    // Mixes face address, glyph index, pixel size and the bold flag with XOR at different shifts.
    // The same glyph at two sizes takes two slots.
    uint64_t key = (reinterpret_cast<uintptr_t>(face) << 20) ^ (static_cast<uint64_t>(glyphIndex) << 1) ^
                   (static_cast<uint64_t>(pixelSize) << 44) ^ (bold ? 1u : 0u);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    GlyphSlot slot{};
    FT_Face ft = face ? face->handle() : nullptr;
    // Width 0 tells FreeType to use the height. Rendering goes into the face's single glyph slot,
    // so bm must be copied before that face loads another glyph.
    if (!ft || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(ft, glyphIndex, FT_LOAD_RENDER) != 0) {
        // A glyph that cannot be loaded is kept as an invalid slot, which saves trying again until
        // the atlas is reset.
        return &glyphs_.emplace(key, slot).first->second;
    }
    FT_Bitmap& bm = ft->glyph->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // One empty texel stays to the right of a glyph and one row under a shelf, so linear filtering
    // does not pick up a neighbour.
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) {
        ResetAtlas();  // full: start again; glyphs of this frame are rasterised anew
        return Glyph(face, glyphIndex, pixelSize, bold);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            atlasPixels_[static_cast<std::size_t>(shelfY_ + y) * kAtlasSize + shelfX_ + x] =
                bm.buffer[y * bm.pitch + x];
    slot.u0 = static_cast<float>(shelfX_) / kAtlasSize;
    slot.v0 = static_cast<float>(shelfY_) / kAtlasSize;
    slot.u1 = static_cast<float>(shelfX_ + w) / kAtlasSize;
    slot.v1 = static_cast<float>(shelfY_ + h) / kAtlasSize;
    // left is the distance in pixels from the pen to the bitmap's left edge, top the height of its
    // first row above the baseline.
    slot.left = ft->glyph->bitmap_left;
    slot.top = ft->glyph->bitmap_top;
    slot.width = w;
    slot.height = h;
    // A space has no bitmap, so it is stored but not drawn; its advance is already part of the
    // text layout.
    slot.valid = w > 0 && h > 0;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    atlasDirty_ = true;
    // The pointer holds until ResetAtlas clears glyphs_, which the next request may cause, so use
    // it before asking for another glyph.
    return &glyphs_.emplace(key, slot).first->second;
}

void UiRenderer::DrawText(Text& text, const UIElement& e) {
    const TextLayout& layout = text.GetLayout();
    if (layout.glyphs.empty()) return;
    Rect r = RectTransform::RectOf(*e.transform);
    // Target units per local unit: pixels on the screen; world units in the world, which become pixels by the
    // distance from the camera.
    float unitsPerLocal = toTarget_->MultiplyVector({1, 0, 0}).magnitude();
    float pixelsPerLocal = unitsPerLocal;
    if (worldPass_) {
        float distance =
            Vector3::Dot(toTarget_->MultiplyPoint({r.center().x, r.center().y, 0}) - cameraPosition_, cameraForward_);
        // In perspective, size on screen falls with distance: 935 pixels per unit at distance 1
        // become 93.5 at 10. The floor of 0.3 stops a text at or behind the camera from asking for
        // huge or negative sizes.
        float perUnit =
            cameraOrthographic_ ? pixelsPerWorldUnitAt1_ : pixelsPerWorldUnitAt1_ / std::max(distance, 0.3f);
        pixelsPerLocal = unitsPerLocal * perUnit;
    }
    if (pixelsPerLocal <= 0) return;
    // Worked out once for the glyphs without a colour of their own.
    Color base = ButtonLook(text.color(), e);
    base.a *= e.alpha;
    for (const LaidOutGlyph& g : layout.glyphs) {
        if (!g.info.face) continue;
        float wanted = static_cast<float>(g.info.size) * pixelsPerLocal;
        // Screen texts take the nearest whole pixel size. In the world, sizes from 16 go up to a
        // multiple of 4, so 17 gives 20 and 21 gives 24, limited to 4 to 160.
        int px = std::max(1, static_cast<int>(std::lround(wanted)));
        // World texts change size on screen as the camera moves: raster them in steps so the atlas keeps up.
        if (worldPass_) px = std::clamp(px < 16 ? px : (px + 3) / 4 * 4, 4, 160);
        bool bold = g.info.style == FontStyle::Bold || g.info.style == FontStyle::BoldAndItalic;
        const GlyphSlot* s = Glyph(g.info.face, g.info.glyphIndex, px, bold);
        if (!s || !s->valid) continue;
        // The bitmap's pixels in local units at the size it was rasterised.
        float k = static_cast<float>(g.info.size) / static_cast<float>(px);
        // k undoes the raster size, so rounding px changes sharpness but not layout. At size 20
        // and scale 1.5, px is 30 and k is 2/3, so a bitmap 24 pixels wide covers 16 local units.
        float penX = r.x + g.position.x, penY = r.y + g.position.y;
        // The pen lies on the baseline. y1 is the top of the bitmap and y0 follows from its
        // height, so letters with a tail reach below the pen.
        float x0 = penX + static_cast<float>(s->left) * k, y1 = penY + static_cast<float>(s->top) * k;
        float x1 = x0 + static_cast<float>(s->width) * k, y0 = y1 - static_cast<float>(s->height) * k;
        // A glyph with its own colour still gets the button tint and the group alpha, which base
        // already contains.
        Color c = g.tinted ? ButtonLook(g.color, e) : base;
        if (g.tinted) c.a *= e.alpha;
        // Atlas rows run top-down, local y up.
        Quad(x0, y0, x1, y1, c, 1, s->u0, s->v1, s->u1, s->v0);
    }
}

void UiRenderer::DrawTextureImage(const TextureImage& image, const UIElement& e) {
    // Video frames show on screen-space canvases only: their rectangle is a screen rectangle.
    if (worldPass_ || !textures_ || !image.texture()) return;
    Rect r = image.GetTextureScreenRect();
    if (r.width <= 0 || r.height <= 0) return;
    Color c = image.color();
    c.a *= e.alpha;
    static const Matrix4x4 kPixels;  // the rectangle is already in screen pixels
    toTarget_ = &kPixels;
    // Opens a segment at the current vertex and closes it after the quad. With 600 vertices so far
    // this adds {600, texture} and {606, null}, so later elements go back to the shared atlases.
    segments_.push_back({vertices_.size(), image.texture().get()});
    // Texture rows run top-down, screen y up.
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, c, 4, 0, 1, 1, 0);
    segments_.push_back({vertices_.size(), nullptr});
}

void UiRenderer::DrawElement(const UIElement& e) {
    // Fully transparent elements stop here, before their text is laid out or their sprite loaded.
    if (!e.graphic || e.alpha <= 0.0f) return;
    // Set anew for each drawn element, which also replaces the pixel matrix DrawTextureImage
    // leaves behind.
    toTarget_ = &e.transform->localToWorldMatrix();
    if (auto* image = dynamic_cast<Image*>(e.graphic))
        DrawImage(*image, e);
    else if (auto* text = dynamic_cast<Text*>(e.graphic))
        DrawText(*text, e);
    else if (auto* textured = dynamic_cast<TextureImage*>(e.graphic))
        DrawTextureImage(*textured, e);
}

// Draws the vertices from `first` up to `end`, cut at the segment borders. With segments at 0, 600
// and 606 and 900 vertices, a full range makes three calls of 600, 6 and 294 vertices.
void UiRenderer::DrawRange(std::size_t first, std::size_t end) {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const std::size_t from = std::max(first, segments_[i].first);
        const std::size_t to = std::min(end, i + 1 < segments_.size() ? segments_[i + 1].first : vertices_.size());
        // Skips segments outside the range and empty ones, as left between two texture images in a
        // row.
        if (to <= from) continue;
        if (segments_[i].texture) {
            glActiveTexture(GL_TEXTURE2);
            // Binds to unit 2, where uImage looks. A texture without pixels is skipped together
            // with its quad, after unit 0 is active again.
            const bool bound = textures_->Bind(*segments_[i].texture) != 0;
            glActiveTexture(GL_TEXTURE0);
            if (!bound) continue;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
        ++drawCalls_;
    }
}

void UiRenderer::Draw(int width, int height) {
    vertices_.clear();
    segments_.clear();
    // A segment from vertex 0 must exist, or vertices before the first texture image would belong
    // to none and not be drawn.
    segments_.push_back({0, nullptr});
    quads_ = drawCalls_ = 0;
    UIState::Current().Collect(elements_);

    // World canvases first: drawn into the scene, farthest first since they blend and write no depth.
    Camera* camera = Camera::main();
    if (!camera && !RenderState::Current().cameras().empty()) camera = RenderState::Current().cameras().front();
    worldOrder_.clear();
    if (camera) {
        // The camera values are kept in members because DrawText needs them to choose raster
        // sizes.
        cameraPosition_ = camera->transform().position();
        cameraForward_ = camera->transform().forward();
        cameraOrthographic_ = camera->orthographic();
        float h = static_cast<float>(height);
        // Screen pixels covered by one world unit, at distance 1 in perspective and at any
        // distance in orthographic. For a height of 1080 and a 60 degree field of view: 1080 / (2
        // * tan 30°), about 935.
        pixelsPerWorldUnitAt1_ = cameraOrthographic_ ? h / (2 * std::max(camera->orthographicSize(), 1e-4f))
                                                     : h / (2 * std::tan(camera->fieldOfView() * Mathf::Deg2Rad / 2));
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            const UIElement& e = elements_[i];
            if (e.screenSpace || !e.graphic || e.alpha <= 0.0f) continue;
            // Uses the canvas position, so elements of one canvas tie and the stable sort below
            // keeps their collected order, with labels staying above their backgrounds.
            Vector3 p = e.canvas ? e.canvas->transform().position() : e.transform->position();
            worldOrder_.emplace_back(Vector3::Dot(p - cameraPosition_, cameraForward_), i);
        }
        std::stable_sort(worldOrder_.begin(), worldOrder_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    // Must be set before the elements are drawn: it switches DrawText to stepped sizes and makes
    // DrawTextureImage return at once.
    worldPass_ = true;
    for (const auto& [distance, index] : worldOrder_) DrawElement(elements_[index]);
    // Marks where world units end and screen pixels begin; the two parts need different matrices
    // and depth settings.
    const std::size_t worldVertices = vertices_.size();
    worldPass_ = false;
    for (const UIElement& e : elements_)
        if (e.screenSpace) DrawElement(e);
    toTarget_ = nullptr;
    // With nothing to draw, GL state is left untouched.
    if (vertices_.empty()) return;

    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Comes after the vertices are built, because Glyph adds bitmaps during that work. The whole
    // atlas is sent, but just in frames that changed it.
    if (atlasDirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, atlasPixels_.data());
        atlasDirty_ = false;
    }
    // Uploads sprites packed in this frame and leaves unit 1 active, so the glyph atlas has to be
    // bound to unit 0 before it.
    sprites_.Bind(1);
    glUniform1i(program_.Uniform("uAtlas"), 0);
    glUniform1i(program_.Uniform("uSprites"), 1);
    glUniform1i(program_.Uniform("uImage"), 2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // One upload serves both passes; they differ in range and uMatrix.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // World vertices exist only when a camera was found above, so camera is not null here.
    if (worldVertices > 0) {
        Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        glUniformMatrix4fv(program_.Uniform("uMatrix"), 1, GL_FALSE, viewProj.data());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Scene objects in front still hide a world canvas, but the canvas writes no depth, so its
        // elements, often in one plane, do not cut each other out.
        glDepthMask(GL_FALSE);
        DrawRange(0, worldVertices);
        // Turned on again because the mask would also block a later clear of the depth buffer.
        glDepthMask(GL_TRUE);
    }
    if (vertices_.size() > worldVertices) {
        Matrix4x4 pixels;  // screen pixels to clip space
        // Maps 0..width and 0..height to -1..1. At a width of 1920, x = 960 becomes 960 * 2 / 1920
        // - 1 = 0. The first index of m is the column, so m[3] holds the offset.
        pixels.m[0][0] = 2.0f / static_cast<float>(width);
        pixels.m[1][1] = 2.0f / static_cast<float>(height);
        // Flattens z, so a rotated or shifted element is not clipped by the near or far plane.
        pixels.m[2][2] = 0;
        pixels.m[3][0] = -1;
        pixels.m[3][1] = -1;
        glUniformMatrix4fv(program_.Uniform("uMatrix"), 1, GL_FALSE, pixels.data());
        // Screen canvases lie over the scene, in the order they were collected.
        glDisable(GL_DEPTH_TEST);
        DrawRange(worldVertices, vertices_.size());
    }
    glBindVertexArray(0);
    // Hands back blending off and depth testing on.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform::gl
