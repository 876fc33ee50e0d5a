/*
 * Draws one camera's view with OpenGL ES: opaque and blended meshes, shadows from one light,
 * outlines and billboard particles. Initialize must succeed with a GL context current before Draw
 * is used. Draw measures the renderers' bounds, fits the light's box to what is seen, sorts
 * sub-meshes into instanced batches and uploads their instances as one buffer. The shadow pass and
 * the lit passes both read that buffer, each batch knowing where its runs start. Mesh buffers and
 * batch lists are kept from frame to frame.
 */
#include "platform/render/gl/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/render/BlendShapeRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderState.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace platform::gl {

namespace {

// Meshes are flat shaded (one normal per face), so the light is worked out per vertex exactly; a fragment only
// looks its shadow up, which keeps the software rasteriser's per-pixel work small.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uOutline;  // world units the hull grows by, 0 for the normal pass
uniform vec4 uOutlineColor;
uniform float uUnlit;  // 1: the colour as it is
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;  // start, end distance
uniform mat4 uLightViewProj;  // orthographic
uniform float uShadowOffset;  // world units a point moves along its normal before the shadow lookup
out vec3 vBase;    // ambient (or unlit) colour
out vec3 vDirect;  // what the light adds where it is not shadowed
out float vAlpha;
out float vFog;  // 0 at the fog's start, 1 at its end
out vec3 vShadow;  // shadow-map coordinates and depth, 0..1
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iModel) * aNormal);
    if (uOutline > 0.0) world.xyz += n * uOutline;
    vec4 colour = uOutline > 0.0 ? uOutlineColor : iColor;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vBase = uUnlit > 0.5 ? colour.rgb : colour.rgb * uAmbient;
    vDirect = uUnlit > 0.5 ? vec3(0.0) : colour.rgb * uLightColor * diffuse;
    vAlpha = colour.a;
    vFog = (distance(world.xyz, uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001);
    vShadow = (uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

// Compiled with and without SHADOWS and FOG rather than switched by uniforms, so a frame pays only for what it
// shows (fog, too, costs the software rasteriser its fast path).
const char* kLitFragment = R"(
precision mediump float;
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in float vFog;
in highp vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float lit = 1.0;
#ifdef SHADOWS
    highp vec3 p = vShadow;
    // Faces away from the light and points outside the map skip the lookups.
    if (vDirect.r + vDirect.g + vDirect.b > 0.0 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        // Four filtered taps around the point: a soft edge that still reads on a small screen.
        highp vec2 o = uShadowTexel * 1.25;
        lit = (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
               texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
               texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
               texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z))) * 0.25;
    }
#endif
    vec3 c = vBase + vDirect * lit;
#ifdef FOG
    float f = clamp(vFog, 0.0, 1.0);
    c = mix(c, uFogColor, f * f);
#endif
    fragColor = vec4(c, vAlpha);
}
)";

// Depth from the light, for the shadow map.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

// Writes no colour: the rasteriser stores depth by itself, but an OpenGL ES program still needs a
// fragment shader to link.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Builds each corner from the camera's right and up axes, so the quad faces the view. Corners run
// from -0.5 to 0.5, making iPosSize.w the full width: size 2 puts an edge 1 unit from the centre.
// vUv runs from -1 to 1.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
    vColor = iColor;
    vUv = aCorner * 2.0;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Cuts the quad to a disc with a soft rim. r is the squared distance from the centre; alpha is
// scaled by 1 at the centre, 0.9375 halfway out (r = 0.25) and 0 at the rim.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float r = dot(vUv, vUv);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

constexpr Color kDefaultColor{0.78f, 0.70f, 0.60f, 1};  // warm clay, for renderers without a material

// The value a*x + b*y + c*z + d is positive on the inner side and, once (a, b, c) has unit length,
// is the distance in world units.
struct Plane {
    float a, b, c, d;
};

// Takes the six clip planes straight from a view-projection matrix. A point is inside when x, y
// and z lie between -w and w in clip space, and each test is the matrix's last row plus or minus
// another row.
void ExtractFrustum(const Matrix4x4& m, Plane out[6]) {
    auto row = [&](int i) { return Plane{m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]}; };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
    for (int i = 0; i < 6; ++i) {
        float len = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
        if (len > 0) out[i] = {out[i].a / len, out[i].b / len, out[i].c / len, out[i].d / len};
    }
}

bool SphereVisible(const Plane planes[6], Vector3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
    return true;
}

// No material counts as opaque, in line with kDefaultColor. A true result moves a sub-mesh to the
// blended pass and stops it from casting a shadow.
bool IsTransparent(const Material* m) {
    return m && (m->shader() == "Transparent" || m->shader() == "Particle" || m->color().a < 0.999f);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

// Deletes GL objects, so the context must still be current. FrontEnd declares its GlContext before
// the renderers, and members are destroyed in reverse order, which keeps the context alive until
// this has run.
SceneRenderer::~SceneRenderer() {
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g->vao);
        glDeleteBuffers(1, &g->vbo);
    }
    for (auto& g : morphed_) {
        glDeleteVertexArrays(1, &g->vao);
        glDeleteBuffers(1, &g->vbo);
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
}

bool SceneRenderer::Initialize(std::string& error) {
    // Four variants: with and without shadows and fog.
    for (int shadows = 0; shadows < 2; ++shadows)
        for (int fog = 0; fog < 2; ++fog) {
            // GLSL wants #version ahead of everything else, so the defines go between it and the
            // shared body, which is why kLitFragment has no version line of its own.
            const std::string source = std::string("#version 300 es\n") + (shadows ? "#define SHADOWS 1\n" : "") +
                                       (fog ? "#define FOG 1\n" : "") + kLitFragment;
            if (!lit_[shadows][fog].Build(kLitVertex, source.c_str(), error)) return false;
        }
    if (!particles_.Build(kParticleVertex, kParticleFragment, error)) return false;
    if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup compare depths and return how lit the point is, as sampler2DShadow requires.
    // The linear filter then blends comparison results, not depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A headless context has its off-screen framebuffer bound at this point, so the binding is
    // read and put back rather than set to 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &particleVbo_);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    // Eight floats a particle: position and size at byte 0, colour at byte 16, the order
    // DrawParticles writes. The divisor advances them once per particle, not per corner.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

// Fills a GpuMesh's bounds, sub-mesh ranges and vertex buffer, with blend shapes applied when
// `weights` is given. A rest shape passes through once, a morphed one each frame it is needed.
// instanceVbo_ must exist already.
void SceneRenderer::UploadGeometry(GpuMesh& g, const Mesh& mesh, const std::vector<float>* weights) {
    // Flat shading: every triangle gets its own vertices with the face normal.
    std::vector<Vector3> pos = mesh.vertices;
    if (weights) {
        // Weights are percentages: 50 adds half of each delta. Shapes or vertices without a
        // counterpart are passed over.
        for (std::size_t s = 0; s < mesh.blendShapes.size() && s < weights->size(); ++s) {
            float w = (*weights)[s] / 100.0f;
            if (w == 0.0f) continue;
            const auto& d = mesh.blendShapes[s].deltaVertices;
            for (std::size_t i = 0; i < pos.size() && i < d.size(); ++i) pos[i] += d[i] * w;
        }
    }
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vector3 p : pos) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    g.centre = pos.empty() ? Vector3{} : (lo + hi) * 0.5f;
    g.extents = pos.empty() ? Vector3{} : (hi - lo) * 0.5f;
    // Half the box's diagonal, so the sphere about the centre holds every vertex: extents of (3,
    // 4, 0) give a radius of 5.
    g.radius = g.extents.magnitude();
    std::vector<float> data;
    g.ranges.clear();
    int first = 0;
    for (const SubMesh& sm : mesh.subMeshes) {
        int count = 0;
        // Indices left over after the last full triangle are dropped, and a triangle that points
        // outside the vertices is skipped.
        for (std::size_t t = 0; t + 2 < sm.triangles.size(); t += 3) {
            int ia = sm.triangles[t], ib = sm.triangles[t + 1], ic = sm.triangles[t + 2];
            if (ia < 0 || ib < 0 || ic < 0 || ia >= static_cast<int>(pos.size()) ||
                ib >= static_cast<int>(pos.size()) || ic >= static_cast<int>(pos.size()))
                continue;
            Vector3 a = pos[ia], b = pos[ib], c = pos[ic];
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
            Vector3 n = Vector3::Cross(b - a, c - a).normalized();
            for (Vector3 p : {a, b, c}) {
                data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
                ++count;
            }
        }
        // A sub-mesh that produced nothing still gets a range, because sub-mesh numbers index this
        // list. Sub-meshes of 2 and 1 triangles give (0, 6) and (6, 3).
        g.ranges.emplace_back(first, count);
        first += count;
    }
    // Made once: the vertex array remembers the buffer names and layouts, so later calls just
    // refill g.vbo.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        // Per-instance model matrix (four columns) and colour come from the shared instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(i * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + i, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(16 * sizeof(float)));
        glVertexAttribDivisor(6, 1);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 weights ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Builds the rest shape the first time a mesh's address is seen and returns that copy afterwards.
// It sits behind a unique_ptr, so the pointers Draw keeps in its candidates survive growth of the
// map.
SceneRenderer::GpuMesh& SceneRenderer::Upload(const Mesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return *it->second;
    auto g = std::make_unique<GpuMesh>();
    UploadGeometry(*g, mesh, nullptr);
    GpuMesh& ref = *g;
    meshes_.emplace(&mesh, std::move(g));
    return ref;
}

// Draws into the framebuffer and viewport that GlContext::BeginFrame has set. Depth writes are
// left on and blending off for the renderers that follow.
void SceneRenderer::Draw(int width, int height) {
    RenderState& rs = RenderState::Current();
    // The screen is what we draw into: cameras and canvases size themselves from it.
    if (rs.screenWidth != width || rs.screenHeight != height) Screen::SetResolution(width, height);
    drawCalls_ = instances_ = 0;
    Camera* camera = Camera::main();
    // Without a main camera the first listed one serves; with no camera at all the target is just
    // cleared and nothing, particles included, is drawn.
    if (!camera && !rs.cameras().empty()) camera = rs.cameras().front();
    Color bg = camera ? camera->backgroundColor() : Color{0.55f, 0.72f, 0.85f, 1};
    fogColor_ = bg;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear respects the depth mask, and with it off the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    Vector3 camPos = camera->transform().position(), camFwd = camera->transform().forward();
    Plane frustum[6];
    ExtractFrustum(viewProj, frustum);

    Vector3 lightDir = (Quaternion::Euler(50, -30, 0) * Vector3::forward()).normalized();
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    float intensity = 0.85f;
    Quaternion lightRotation = Quaternion::Euler(50, -30, 0);
    // Only the first light counts; the break ends the loop after it. Its rotation is kept beside
    // its direction because the shadow box needs a full set of axes.
    for (Light* l : rs.lights()) {
        lightDir = l->transform().forward();
        lightRotation = l->transform().rotation();
        lightColor = l->color();
        intensity = l->intensity() * 0.85f;
        break;
    }
    // Bounds first: what the camera sees, and how high the seen world reaches, which the light's box is fitted
    // to. Casters are then picked by that box, not by the camera, so a tree just off the screen still shades the
    // ground in view.
    const bool shadows = shadowsEnabled_;
    candidates_.clear();
    float lowest = 1e30f, highest = -1e30f, farthest = 0;
    for (Renderer* r : rs.renderers()) {
        const Matrix4x4& model = r->transform().localToWorldMatrix();
        auto* skinned = dynamic_cast<BlendShapeRenderer*>(r);
        bool morph = false;
        if (skinned)
            for (float w : skinned->blendShapeWeights()) morph = morph || w != 0.0f;
        // Bounds of the rest shape, so a morphed mesh off the screen is not rebuilt; a swell stays within twice
        // its rest size.
        const GpuMesh& rest = Upload(r->sharedMesh());
        const float grow = morph ? 2.0f : 1.0f;
        Vector3 axis[3];
        for (int i = 0; i < 3; ++i) axis[i] = {model.m[i][0], model.m[i][1], model.m[i][2]};
        // The largest axis scale keeps the sphere big enough in every direction: radius 0.5 scaled
        // by (1, 3, 1) becomes 1.5.
        const float scale = std::max({axis[0].magnitude(), axis[1].magnitude(), axis[2].magnitude()});
        Candidate c{
            r, morph ? skinned : nullptr, &rest, model.MultiplyPoint(rest.centre), rest.radius * scale * grow, false};
        c.seen = SphereVisible(frustum, c.centre, c.radius);
        if (c.seen) {
            // Half the world height of the rotated box: each axis adds its extent times its upward
            // part. Extents of (1, 4, 1) with the x axis upright and the others level give 1.
            const float halfHeight = (std::abs(axis[0].y) * rest.extents.x + std::abs(axis[1].y) * rest.extents.y +
                                      std::abs(axis[2].y) * rest.extents.z) *
                                     grow;
            lowest = std::min(lowest, c.centre.y - halfHeight);
            highest = std::max(highest, c.centre.y + halfHeight);
            farthest = std::max(farthest, (c.centre - camPos).magnitude() + c.radius);
        }
        candidates_.push_back(c);
    }
    Plane lightBox[6];
    // Needs the heights gathered above and must precede the loop that tests casters against
    // lightBox. With nothing seen, lowest stays above highest, which FitShadowBox takes as no
    // band.
    if (shadows) {
        FitShadowBox(*camera, lightRotation, width, height, lowest, highest);
        ExtractFrustum(lightViewProj_, lightBox);
    }

    // Batches are emptied rather than erased, so their vectors keep their memory. One left empty
    // is skipped when the lists are built.
    for (auto& [k, b] : batches_) {
        b.instances.clear();
        b.casters.clear();
        b.nearest = 1e30f;
    }
    morphedUsed_ = 0;
    for (const Candidate& cand : candidates_) {
        Renderer* r = cand.renderer;
        const Matrix4x4& model = r->transform().localToWorldMatrix();
        const Vector3 centre = cand.centre;
        const bool seen = cand.seen;
        // Tested apart from the view, as something behind the camera can still cast into it. What
        // does neither is dropped before any morph is rebuilt.
        const bool mayCast = shadows && SphereVisible(lightBox, centre, cand.radius);
        if (!seen && !mayCast) continue;
        const GpuMesh& rest = *cand.rest;
        BlendShapeRenderer* skinned = cand.morphed;
        const bool morph = skinned != nullptr;
        const Mesh* mesh = &r->sharedMesh();
        const GpuMesh* g = &rest;
        if (morph) {
            // Morphed shapes reuse a pool of buffers from the start each frame. Entries are held
            // by pointer, so growing the pool does not move those that batches already refer to.
            if (morphedUsed_ == morphed_.size()) morphed_.push_back(std::make_unique<GpuMesh>());
            GpuMesh& m = *morphed_[morphedUsed_++];
            UploadGeometry(m, *mesh, &skinned->blendShapeWeights());
            g = &m;
        }
        // The determinant of the model's 3x3 part. Scale (-1, 1, 1) gives -1: the object is
        // mirrored and its triangles wind the other way, so the front-face setting must flip.
        const float det = Vector3::Dot(Vector3::Cross({model.m[0][0], model.m[0][1], model.m[0][2]},
                                                      {model.m[1][0], model.m[1][1], model.m[1][2]}),
                                       {model.m[2][0], model.m[2][1], model.m[2][2]});
        const bool mirrored = det < 0;
        const float depth = Vector3::Dot(centre - camPos, camFwd);
        for (int s = 0; s < static_cast<int>(g->ranges.size()); ++s) {
            const Material* mat = r->MaterialForSubMesh(s);
            const bool casts = mayCast && !IsTransparent(mat) && !(mat && mat->shader() == "Unlit");
            if (!seen && !casts) continue;
            // Mixes into one number what an instanced draw must share: mesh buffer, sub-mesh,
            // material and winding.
            uint64_t key = reinterpret_cast<uintptr_t>(g) * 31u + static_cast<uint64_t>(s) * 1000003u +
                           reinterpret_cast<uintptr_t>(mat) * 7919u + (mirrored ? 1u : 0u);
            Batch& b = batches_[key];
            // First use this frame: the batch may still describe last frame's contents.
            if (b.instances.empty() && b.casters.empty()) {
                b.mesh = g;
                b.subMesh = s;
                b.material = mat;
                b.mirrored = mirrored;
                b.nearest = 1e30f;
            }
            Instance inst;
            std::memcpy(inst.model, model.data(), sizeof inst.model);
            Color c = mat ? mat->color() : kDefaultColor;
            inst.color[0] = c.r;
            inst.color[1] = c.g;
            inst.color[2] = c.b;
            inst.color[3] = c.a;
            if (seen) {
                b.instances.push_back(inst);
                b.nearest = std::min(b.nearest, depth);
            }
            if (casts) b.casters.push_back(inst);
        }
    }

    opaque_.clear();
    transparent_.clear();
    outlined_.clear();
    casterBatches_.clear();
    frameInstances_.clear();
    for (auto& [k, b] : batches_) {
        if (b.instances.empty() && b.casters.empty()) continue;
        // Each batch takes two neighbouring runs, the seen instances and then the casters.
        // Starting at 10 with 3 seen and 2 casters, firstInstance is 10, firstCaster is 13 and the
        // next batch starts at 15.
        b.firstInstance = frameInstances_.size();
        frameInstances_.insert(frameInstances_.end(), b.instances.begin(), b.instances.end());
        b.firstCaster = frameInstances_.size();
        frameInstances_.insert(frameInstances_.end(), b.casters.begin(), b.casters.end());
        if (!b.casters.empty()) casterBatches_.push_back(&b);
        if (b.instances.empty()) continue;
        (IsTransparent(b.material) ? transparent_ : opaque_).push_back(&b);
        if (b.material && b.material->GetFloat("_OutlineWidth") > 0.0f) outlined_.push_back(&b);
    }
    // Nearest first: what stands in front fills the depth buffer, so the ground behind it is never shaded.
    std::sort(opaque_.begin(), opaque_.end(), [](const Batch* a, const Batch* b) { return a->nearest < b->nearest; });
    // Farthest first, as they blend.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Batch* a, const Batch* b) { return a->nearest > b->nearest; });
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameInstances_.size() * sizeof(Instance)),
                 frameInstances_.data(), GL_STREAM_DRAW);

    // Comes after the instance upload, which it draws from, and before lit.Use(), as it switches
    // to its own program.
    if (shadows) DrawShadowMap(casterBatches_);

    // With a far plane at 100, fog starts at 45, so a scene whose farthest bounds end at 40 uses
    // the variant without fog.
    const float fogStart = camera->farClipPlane() * 0.45f;
    ShaderProgram& lit = lit_[shadows ? 1 : 0][farthest > fogStart ? 1 : 0];
    litInUse_ = &lit;
    lit.Use();
    if (shadows) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glUniform1i(lit.Uniform("uShadowMap"), 0);
        glUniform2f(lit.Uniform("uShadowTexel"), 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    }
    glUniformMatrix4fv(lit.Uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
    // Moves the lookup 1.5 shadow texels off the surface along its normal, which helps keep a lit
    // face from shading itself: texels of 0.04 units give 0.06.
    glUniform1f(lit.Uniform("uShadowOffset"), shadowTexelWorld_ * 1.5f);
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(lit.Uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(lit.Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(lit.Uniform("uLightColor"), lightColor.r * intensity, lightColor.g * intensity,
                lightColor.b * intensity);
    glUniform3f(lit.Uniform("uAmbient"), 0.42f, 0.40f, 0.38f);
    glUniform3f(lit.Uniform("uFogColor"), fogColor_.r, fogColor_.g, fogColor_.b);
    glUniform2f(lit.Uniform("uFog"), fogStart, camera->farClipPlane());
    glUniform1f(lit.Uniform("uOutline"), 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Back faces culled, as the engine's standard materials do: clockwise seen from outside is the front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawBatches(opaque_, false);
    if (!outlined_.empty()) {
        // Inverted hull: the grown mesh's back faces show around the object.
        glCullFace(GL_FRONT);
        DrawBatches(outlined_, true);
        // Uniforms stay with the program, so without this reset the transparent meshes would be
        // drawn grown and in the outline colour.
        glUniform1f(lit.Uniform("uOutline"), 0.0f);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque things hide blended ones, but not written, so blended
    // surfaces do not cut each other out.
    glDepthMask(GL_FALSE);
    DrawBatches(transparent_, false);
    DrawParticles(viewProj, *camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets lightViewProj_, the shadow map's orthographic matrix, and shadowTexelWorld_, the world size
// of one texel. `lowest` and `highest` bound the heights of what the camera sees; if lowest is
// above highest, the view is not cut by height.
void SceneRenderer::FitShadowBox(const Camera& camera, Quaternion lightRotation, int width, int height, float lowest,
                                 float highest) {
    // The light's box holds the part of the camera's view where shadows are worth drawing, seen along the light:
    // the view up to kShadowDistance, cut to the heights the seen world spans (a view looking down over the
    // ground reaches far below and above anything that stands there). Its origin moves in whole texels so edges
    // do not crawl as the camera follows the player.
    const Transform& ct = camera.transform();
    Vector3 pos = ct.position(), fwd = ct.forward(), right = ct.right(), up = ct.up();
    float nearD = camera.nearClipPlane(), farD = std::min(camera.farClipPlane(), kShadowDistance);
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Vector3 corners[8];  // near plane's four, then the far plane's in the same order
    for (int i = 0; i < 8; ++i) {
        float d = i < 4 ? nearD : farD;
        // Half the view's height at distance d. A 60 degree field of view gives 5.77 at 10 units,
        // and an aspect of 0.5 then makes the half width 2.89.
        float h =
            camera.orthographic() ? camera.orthographicSize() : d * std::tan(camera.fieldOfView() * Mathf::Deg2Rad / 2);
        // Bit 0 of i chooses left or right and bit 1 bottom or top, so corner 0 is near bottom
        // left and 7 far top right. kEdges depends on this numbering.
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[i] = pos + fwd * d + right * (h * aspect * sx) + up * (h * sy);
    }
    // The view inside the band of heights: its corners within the band and where its edges cross the band's
    // planes.
    std::vector<Vector3>& points = boxPoints_;
    points.clear();
    const bool band = lowest <= highest;
    for (const Vector3& c : corners)
        if (!band || (c.y >= lowest && c.y <= highest)) points.push_back(c);
    if (band) {
        static constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                              {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : kEdges) {
            const Vector3 a = corners[e[0]], b = corners[e[1]];
            // A negative product means the ends lie on opposite sides of the height, which also
            // rules out dividing by zero. From y = 10 to y = -5, height 0 is crossed 2/3 of the
            // way along.
            for (float y : {lowest, highest})
                if ((a.y - y) * (b.y - y) < 0) points.push_back(a + (b - a) * ((y - a.y) / (b.y - a.y)));
        }
        if (points.empty()) points.assign(std::begin(corners), std::end(corners));  // the view misses the band
    }
    Matrix4x4 lightView = Matrix4x4::TRS({}, lightRotation, Vector3::one()).Inverse();
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vector3& p : points) {
        Vector3 q = lightView.MultiplyPoint(p);
        lo = Vector3::Min(lo, q);
        hi = Vector3::Max(hi, q);
    }
    lo.z -= kShadowCasterReach;  // casters between the light and the view
    // The wider side sets the texel size for both axes, so the map covers a square.
    float texel = std::max(hi.x - lo.x, hi.y - lo.y) / kShadowMapSize;
    if (texel <= 0) texel = 1;
    float extent = texel * kShadowMapSize;
    float x0 = std::floor(lo.x / texel) * texel, y0 = std::floor(lo.y / texel) * texel;
    // Maps the box to -1..1 on each axis. For z from -10 to 30 the scale is 0.05 and the shift
    // -0.5, so -10 lands on -1 and 30 on 1.
    Matrix4x4 proj;
    proj.m[0][0] = 2.0f / extent;
    proj.m[1][1] = 2.0f / extent;
    proj.m[2][2] = 2.0f / (hi.z - lo.z);
    proj.m[3][0] = -(2 * x0 + extent) / extent;
    proj.m[3][1] = -(2 * y0 + extent) / extent;
    proj.m[3][2] = -(hi.z + lo.z) / (hi.z - lo.z);
    lightViewProj_ = proj * lightView;
    shadowTexelWorld_ = texel;
}

void SceneRenderer::DrawShadowMap(const std::vector<Batch*>& casters) {
    // The caller's target may be the window or the off-screen framebuffer, and its viewport has
    // its own size, so both are saved here and restored at the end.
    GLint target = 0;
    GLint viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep faces, so that a surface
    // does not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
    for (const Batch* b : casters) {
        glFrontFace(b->mirrored ? GL_CCW : GL_CW);
        DrawInstanced(*b, b->firstCaster, b->casters.size());
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Draws one run of the shared instance buffer with a batch's sub-mesh. The program and winding are
// the caller's to set.
void SceneRenderer::DrawInstanced(const Batch& b, std::size_t firstInstance, std::size_t count) {
    auto [first, vertices] = b.mesh->ranges[static_cast<std::size_t>(b.subMesh)];
    if (vertices == 0 || count == 0) return;
    glBindVertexArray(b.mesh->vao);
    // The instance attributes point into the frame's one buffer at this batch's run (ES 3.0 has no base instance).
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The pointers are stored in the mesh's vertex array, so they are set again for every draw:
    // the shadow and lit passes read different runs. The colour sits 64 bytes into an instance,
    // after the matrix.
    const std::size_t base = firstInstance * sizeof(Instance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + 16 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, first, vertices, static_cast<GLsizei>(count));
    ++drawCalls_;
}

// Draws a list in the order given with the program in litInUse_, which must already be current.
void SceneRenderer::DrawBatches(const std::vector<Batch*>& list, bool outline) {
    ShaderProgram& lit = *litInUse_;
    for (const Batch* b : list) {
        const Material* m = b->material;
        glUniform1f(lit.Uniform("uUnlit"), outline || (m && m->shader() == "Unlit") ? 1.0f : 0.0f);
        if (outline) {
            // Batches get into the outlined list through a material with a width above zero, so m
            // is not null here. A width of 2 grows the hull by 0.03 units.
            glUniform1f(lit.Uniform("uOutline"), m->GetFloat("_OutlineWidth") * 0.015f);
            Color oc = m->HasProperty("_OutlineColor") ? m->GetColor("_OutlineColor") : Color{1, 1, 1, 1};
            glUniform4f(lit.Uniform("uOutlineColor"), oc.r, oc.g, oc.b, 1);
        }
        glFrontFace(b->mirrored ? GL_CCW : GL_CW);
        DrawInstanced(*b, b->firstInstance, b->instances.size());
        // Counts the camera's passes, so an outlined object counts twice; shadow casters and
        // particles are left out.
        instances_ += static_cast<int>(b->instances.size());
    }
    glBindVertexArray(0);
}

// Draws the particles of all listed systems in one instanced call, in list order, relying on the
// blending and depth state Draw has set.
void SceneRenderer::DrawParticles(const Matrix4x4& viewProj, const Camera& camera) {
    particleData_.clear();
    for (ParticleSystem* ps : RenderState::Current().particleSystems()) {
        bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4x4& m = ps->transform().localToWorldMatrix();
        Color tint = ps->material ? ps->material->color() : Color::white();
        for (const Particle& p : ps->particles()) {
            // Local particles are stored relative to their system and move with it; the others are
            // already in world space.
            Vector3 w = local ? m.MultiplyPoint(p.position) : p.position;
            particleData_.insert(particleData_.end(), {w.x, w.y, w.z, p.size, p.color.r * tint.r, p.color.g * tint.g,
                                                       p.color.b * tint.b, p.color.a * tint.a});
        }
    }
    if (particleData_.empty()) return;
    particles_.Use();
    Vector3 right = camera.transform().right(), up = camera.transform().up();
    glUniformMatrix4fv(particles_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(particles_.Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(particles_.Uniform("uUp"), up.x, up.y, up.z);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(quadVao_);
    // Eight floats make one particle, so 24 floats draw three quads.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleData_.size() / 8));
    ++drawCalls_;
    glBindVertexArray(0);
}

}  // namespace platform::gl
