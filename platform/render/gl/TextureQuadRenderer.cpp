/*
 * Draws each registered quad with its own small upload and draw call. Initialize builds the
 * program and records the vertex layout once; Draw then picks a camera, sets the shared matrix and
 * sampler, and per quad computes world-space corners, refills the buffer and asks the TextureCache
 * for the texture. A result of 0 from the cache switches the shader to the plain colour.
 */
#include "platform/render/gl/TextureQuadRenderer.h"

#include <GLES3/gl3.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderState.h"
#include "platform/render/TextureQuad.h"
#include "platform/render/gl/TextureCache.h"

namespace platform::gl {

namespace {

const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A textured quad takes just the alpha of uColor, so the colour can fade a picture but not tint
// it.
const char* kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uTextured;
out vec4 fragColor;
void main() {
    fragColor = uTextured > 0.5 ? texture(uTexture, vUv) * vec4(1.0, 1.0, 1.0, uColor.a) : uColor;
}
)";

}  // namespace

TextureQuadRenderer::~TextureQuadRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool TextureQuadRenderer::Initialize(std::string& error) {
    if (!program_.Build(kQuadVertex, kQuadFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // A vertex is 5 floats, position then uv. The pointer call stores the buffer bound at that
    // moment in the vertex array, so both must be bound before it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void TextureQuadRenderer::Draw(TextureCache& textures) {
    // Reset before the early returns, so lastQuads reads 0 when there is no quad or no camera.
    quads_ = 0;
    const std::vector<TextureQuad*>& quads = TextureQuad::All();
    if (quads.empty()) return;
    RenderState& rs = RenderState::Current();
    Camera* camera = Camera::main();
    if (!camera && !rs.cameras().empty()) camera = rs.cameras().front();
    if (!camera) return;
    const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform1i(program_.Uniform("uTexture"), 0);
    // TextureCache::Bind binds to the active unit, so unit 0 must be selected before the loop to
    // match uTexture.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (TextureQuad* quad : quads) {
        const Transform& t = quad->transform();
        const Vector2 half = quad->size() * 0.5f;
        // Seen from the front (the object's -Z side, looking along +Z): local x runs right, y up; texture rows
        // are top first.
        const Vector3 p00 = t.TransformPoint({-half.x, -half.y, 0}), p10 = t.TransformPoint({half.x, -half.y, 0});
        const Vector3 p11 = t.TransformPoint({half.x, half.y, 0}), p01 = t.TransformPoint({-half.x, half.y, 0});
        // Two triangles, p00 p10 p11 and p00 p11 p01, as x, y, z, u, v; the bottom corners have v
        // = 1.
        const float v[] = {p00.x, p00.y, p00.z, 0, 1, p10.x, p10.y, p10.z, 1, 1, p11.x, p11.y, p11.z, 1, 0,
                           p00.x, p00.y, p00.z, 0, 1, p11.x, p11.y, p11.z, 1, 0, p01.x, p01.y, p01.z, 0, 0};
        // Respecifying the buffer gives this quad fresh contents while draws already issued keep
        // theirs.
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        const Color c = quad->color();
        glUniform4f(program_.Uniform("uColor"), c.r, c.g, c.b, c.a);
        const bool textured = quad->texture() && textures.Bind(*quad->texture()) != 0;
        glUniform1f(program_.Uniform("uTextured"), textured ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++quads_;
    }
    glBindVertexArray(0);
}

}  // namespace platform::gl
