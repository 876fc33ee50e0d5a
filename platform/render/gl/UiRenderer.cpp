#include "platform/render/gl/UiRenderer.h"

#include <GLES3/gl3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"

namespace platform::gl {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    // Screen pixels, origin bottom-left, y up.
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    if (vMode > 2.5) {
        fragColor = texture(uImage, vUv) * vColor;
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
    auto clip = [](const std::vector<Vector2>& in, int axis, float bound, bool keepBelow) {
        std::vector<Vector2> out;
        auto inside = [&](Vector2 p) {
            return keepBelow ? p[static_cast<std::size_t>(axis)] <= bound : p[static_cast<std::size_t>(axis)] >= bound;
        };
        for (std::size_t i = 0; i < in.size(); ++i) {
            Vector2 a = in[i], b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) {
                float pa = a[static_cast<std::size_t>(axis)], pb = b[static_cast<std::size_t>(axis)];
                float t = (bound - pa) / (pb - pa);
                out.push_back(a + (b - a) * t);
            }
        }
        return out;
    };
    poly = clip(poly, 0, 0.0f, false);
    if (!poly.empty()) poly = clip(poly, 0, 1.0f, true);
    if (!poly.empty()) poly = clip(poly, 1, 0.0f, false);
    if (!poly.empty()) poly = clip(poly, 1, 1.0f, true);
    return poly;
}

bool LooksRound(const Sprite* s) {
    if (!s) return false;
    std::string n = s->name();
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
    if (!program_.Build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ResetAtlas();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlasPixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void UiRenderer::ResetAtlas() {
    atlasPixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    atlasDirty_ = true;
}

void UiRenderer::Quad(float x0, float y0, float x1, float y1, Color c, float mode, float u0, float v0, float u1,
                      float v1) {
    Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a, mode}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a, mode};
    Vertex d{x0, y1, u0, v1, c.r, c.g, c.b, c.a, mode}, e{x1, y1, u1, v1, c.r, c.g, c.b, c.a, mode};
    vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
    ++quads_;
}

void UiRenderer::Triangle(Vector2 a, Vector2 b, Vector2 c, Color col) {
    for (Vector2 p : {a, b, c}) vertices_.push_back({p.x, p.y, 0, 0, col.r, col.g, col.b, col.a, 0});
}

void UiRenderer::DrawImage(const Image& image, const UIElement& e) {
    Rect r = image.GetScreenRect();
    Rect d = image.GetDrawRect();  // the element's own space: only its aspect matters here
    Color c = image.color();
    c.a *= e.alpha;  // the colour's own alpha times the canvas groups'
    if (e.button) {
        if (!e.button->interactable()) c = Color{c.r * 0.55f + 0.2f, c.g * 0.55f + 0.2f, c.b * 0.55f + 0.2f, c.a};
        if (pressed_ == e.button) c = Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
    }
    float sx = r.width, sy = r.height;
    float x0 = r.x, y0 = r.y, x1 = r.x + sx, y1 = r.y + sy;
    if (d.width > 0 && d.height > 0 && image.preserveAspect()) {
        // Keep the sprite's aspect inside the screen rectangle (centred).
        float aspect = d.width / d.height;
        float w = sx, h = sy;
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        x0 = r.x + (sx - w) / 2;
        y0 = r.y + (sy - h) / 2;
        x1 = x0 + w;
        y1 = y0 + h;
    }
    if (image.type() != ImageType::Filled || image.fillAmount() >= 1.0f) {
        if (LooksRound(image.sprite()))
            Quad(x0, y0, x1, y1, c, 2, -1, -1, 1, 1);
        else
            Quad(x0, y0, x1, y1, c, 0);
        return;
    }
    float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    auto map = [&](Vector2 uv) { return Vector2{x0 + (x1 - x0) * uv.x, y0 + (y1 - y0) * uv.y}; };
    FillMethod m = image.fillMethod();
    if (m == FillMethod::Horizontal || m == FillMethod::Vertical) {
        bool fromFar = image.fillOrigin() == 1;
        float lo = fromFar ? 1 - amount : 0, hi = fromFar ? 1 : amount;
        Vector2 a = m == FillMethod::Horizontal ? Vector2{lo, 0} : Vector2{0, lo};
        Vector2 b = m == FillMethod::Horizontal ? Vector2{hi, 1} : Vector2{1, hi};
        Vector2 pa = map(a), pb = map(b);
        Quad(pa.x, pa.y, pb.x, pb.y, c, 0);
        return;
    }
    // Radial: a fan from the sweep's centre, each wedge clipped to the unit square (a round sprite's full-circle
    // fill stays inside its disc instead).
    Image::RadialSweep sweep = image.GetRadialSweep();
    const bool disc = LooksRound(image.sprite()) && m == FillMethod::Radial360;
    float total = sweep.total * amount;
    int steps = std::max(2, static_cast<int>(std::ceil(total / 0.05f)));
    float a0 = std::atan2(sweep.start.y, sweep.start.x);
    float dir = sweep.clockwise ? -1.0f : 1.0f;
    for (int i = 0; i < steps; ++i) {
        float t0 = a0 + dir * total * static_cast<float>(i) / steps;
        float t1 = a0 + dir * total * static_cast<float>(i + 1) / steps;
        const float reach = disc ? 0.5f : 3.0f;
        std::vector<Vector2> wedge = {sweep.centre, sweep.centre + Vector2{std::cos(t0), std::sin(t0)} * reach,
                                      sweep.centre + Vector2{std::cos(t1), std::sin(t1)} * reach};
        std::vector<Vector2> poly = disc ? wedge : ClipToUnitSquare(wedge);
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) Triangle(map(poly[0]), map(poly[k]), map(poly[k + 1]), c);
    }
    ++quads_;
}

const UiRenderer::GlyphSlot* UiRenderer::Glyph(FontFace* face, unsigned glyphIndex, int pixelSize, bool bold) {
    uint64_t key = (reinterpret_cast<uintptr_t>(face) << 20) ^ (static_cast<uint64_t>(glyphIndex) << 1) ^
                   (static_cast<uint64_t>(pixelSize) << 44) ^ (bold ? 1u : 0u);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    GlyphSlot slot{};
    FT_Face ft = face ? face->handle() : nullptr;
    if (!ft || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(ft, glyphIndex, FT_LOAD_RENDER) != 0) {
        return &glyphs_.emplace(key, slot).first->second;
    }
    FT_Bitmap& bm = ft->glyph->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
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
    slot.left = ft->glyph->bitmap_left;
    slot.top = ft->glyph->bitmap_top;
    slot.width = w;
    slot.height = h;
    slot.valid = w > 0 && h > 0;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    atlasDirty_ = true;
    return &glyphs_.emplace(key, slot).first->second;
}

void UiRenderer::DrawText(Text& text, const UIElement& e) {
    const TextLayout& layout = text.GetLayout();
    Rect r = text.GetScreenRect();
    float scale = e.canvas ? e.canvas->scaleFactor() : 1.0f;
    Color base = text.color();
    base.a *= e.alpha;
    for (const LaidOutGlyph& g : layout.glyphs) {
        if (!g.info.face) continue;
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(g.info.size) * scale)));
        bool bold = g.info.style == FontStyle::Bold || g.info.style == FontStyle::BoldAndItalic;
        const GlyphSlot* s = Glyph(g.info.face, g.info.glyphIndex, px, bold);
        if (!s || !s->valid) continue;
        float penX = r.x + g.position.x * scale, penY = r.y + g.position.y * scale;
        float x0 = penX + static_cast<float>(s->left), y1 = penY + static_cast<float>(s->top);
        float x1 = x0 + static_cast<float>(s->width), y0 = y1 - static_cast<float>(s->height);
        Color c = g.tinted ? Color{g.color.r, g.color.g, g.color.b, g.color.a * e.alpha} : base;
        // Atlas rows run top-down, screen y up.
        Quad(x0, y0, x1, y1, c, 1, s->u0, s->v1, s->u1, s->v0);
    }
}

void UiRenderer::DrawTextureImage(const TextureImage& image, const UIElement& e) {
    if (!textures_ || !image.texture()) return;
    Rect r = image.GetTextureScreenRect();
    if (r.width <= 0 || r.height <= 0) return;
    Color c = image.color();
    c.a *= e.alpha;
    segments_.push_back({vertices_.size(), image.texture().get()});
    // Texture rows run top-down, screen y up.
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, c, 3, 0, 1, 1, 0);
    segments_.push_back({vertices_.size(), nullptr});
}

void UiRenderer::Draw(int width, int height) {
    vertices_.clear();
    segments_.clear();
    segments_.push_back({0, nullptr});
    quads_ = 0;
    UIState::Current().Collect(elements_);
    for (const UIElement& e : elements_) {
        if (!e.graphic || e.alpha <= 0.0f) continue;
        if (auto* image = dynamic_cast<Image*>(e.graphic))
            DrawImage(*image, e);
        else if (auto* text = dynamic_cast<Text*>(e.graphic))
            DrawText(*text, e);
        else if (auto* textured = dynamic_cast<TextureImage*>(e.graphic))
            DrawTextureImage(*textured, e);
    }
    if (vertices_.empty()) return;
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    if (atlasDirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, atlasPixels_.data());
        atlasDirty_ = false;
    }
    glUniform1i(program_.Uniform("uAtlas"), 0);
    glUniform1i(program_.Uniform("uImage"), 1);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const std::size_t first = segments_[i].first;
        const std::size_t end = i + 1 < segments_.size() ? segments_[i + 1].first : vertices_.size();
        if (end <= first) continue;
        if (segments_[i].texture) {
            glActiveTexture(GL_TEXTURE1);
            const bool bound = textures_->Bind(*segments_[i].texture) != 0;
            glActiveTexture(GL_TEXTURE0);
            if (!bound) continue;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform::gl
