/*
 * Draws small scenes into a 120 x 200 off-screen target, reads the frame back and checks chosen
 * pixels together with the renderer's own counters. The fixture prepares the GL context and the
 * renderer before a test body runs; the test then creates a camera and objects and calls Render.
 * Draw is given only the target size, so the scene reaches it through shared engine state, not
 * through arguments.
 */
#include <gtest/gtest.h>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/SceneRenderer.h"

using namespace platform;

namespace {

struct Rgba {
    int r, g, b, a;
};

// Pixels are four bytes each in row order: with w = 120, pixel (2, 2) starts at byte (2 * 120 + 2)
// * 4 = 968. Nothing checks the range, so x and y must lie inside the frame.
Rgba At(const std::vector<unsigned char>& px, int w, int x, int y) {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gl = gl::GlContext::CreateHeadless(120, 200, error);
        if (!gl) GTEST_SKIP() << "no off-screen GL here: " << error;
        ASSERT_TRUE(renderer.Initialize(error)) << error;
    }
    std::vector<unsigned char> Render() {
        gl->BeginFrame();
        renderer.Draw(gl->width(), gl->height());
        gl->EndFrame();
        return gl->ReadPixels();
    }
    // Members are destroyed in reverse order, so the renderer goes while the GL context still
    // exists, and ctx goes last.
    EngineContext ctx;
    std::unique_ptr<gl::GlContext> gl;
    gl::SceneRenderer renderer;
};

TEST_F(SceneRendererTest, ClearColourAndARedCubeAtTheCentre) {
    auto& camObj = GameObject::Create("Main Camera");
    camObj.SetTag("MainCamera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.SetBackgroundColor({0, 0, 1, 1});
    camObj.transform().SetPosition({0, 0, -5});

    auto px = Render();
    Rgba corner = At(px, gl->width(), 2, 2);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.b, 255);

    auto& cube = GameObject::Create("Cube");
    auto& mr = cube.AddComponent<MeshRenderer>();
    Material& red = Material::Create("Red");
    red.SetColor(Color{1, 0, 0, 1});
    red.SetShader("Unlit");
    mr.SetSharedMaterial(&red);
    px = Render();
    Rgba centre = At(px, gl->width(), gl->width() / 2, gl->height() / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 30);
    EXPECT_LT(centre.b, 30);
    EXPECT_EQ(At(px, gl->width(), 2, 2).b, 255);  // the cube does not cover the corner
    EXPECT_EQ(renderer.lastDrawCalls(), 2);       // the cube's top and its sides
}

TEST_F(SceneRendererTest, LitTopFaceFacesTheLightAndCulledObjectsCostNothing) {
    auto& camObj = GameObject::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<Camera>();
    camObj.transform().SetPosition({0, 3, -3});
    camObj.transform().LookAt(Vector3{0, 0, 0});
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<MeshRenderer>();
    auto& behind = GameObject::Create("Behind");
    behind.AddComponent<MeshRenderer>();
    behind.transform().SetPosition({0, 0, -50});
    auto px = Render();
    EXPECT_EQ(renderer.lastInstances(), 2);  // two sub-meshes of the visible cube; the one behind is culled
    // The top face (lit from above) is brighter than the front face below it.
    Rgba top = At(px, gl->width(), gl->width() / 2, gl->height() / 2 - 12);
    // The view ray through the centre enters the unit cube at (0, 0.5, -0.5), the edge between its
    // top and front, so rows above the centre hit the top and rows below it the front.
    Rgba front = At(px, gl->width(), gl->width() / 2, gl->height() / 2 + 20);
    EXPECT_GT(top.r + top.g + top.b, front.r + front.g + front.b);
}

}  // namespace
