// What the player sees of world-space signs, sprite pictures and shadows: regions of off-screen frames.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <stb/stb_image.h>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

using namespace platform;

namespace {

// Both renderers share one GL context and one frame, so the tests can look at 3D objects and
// canvas elements in the same picture. The camera starts with a pure blue background, which
// BackgroundShows looks for.
class FrameRegionsTest : public ::testing::Test {
protected:
    static constexpr int W = 120, H = 200;
    void SetUp() override {
        std::string error;
        gl = gl::GlContext::CreateHeadless(W, H, error);
        if (!gl) GTEST_SKIP() << "no off-screen GL here: " << error;
        ASSERT_TRUE(scene.Initialize(error)) << error;
        ASSERT_TRUE(ui.Initialize(error)) << error;
        Screen::SetResolution(W, H);
        auto& camObj = GameObject::Create("Main Camera");
        camObj.SetTag("MainCamera");
        camera = &camObj.AddComponent<Camera>();
        camera->SetBackgroundColor({0, 0, 1, 1});
    }
    std::vector<unsigned char> Render() {
        gl->BeginFrame();
        // The scene is drawn before the interface, and nothing is cleared in between, so canvas
        // elements land on top of the finished 3D picture.
        scene.Draw(W, H);
        ui.Draw(W, H);
        gl->EndFrame();
        return gl->ReadPixels();
    }
    // The pointer refers into px, so it is valid only while that vector lives, and x and y must
    // lie inside the frame.
    static const unsigned char* At(const std::vector<unsigned char>& px, int x, int y) {
        return &px[(static_cast<std::size_t>(y) * W + x) * 4];  // y from the top
    }
    // Whether the background (pure blue) shows anywhere.
    static bool BackgroundShows(const std::vector<unsigned char>& px) {
        // The match is exact and one pixel is enough; a blue that is blended even slightly with
        // something else does not count.
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 255) return true;
        return false;
    }
    // A price sign: a world canvas of 300 x 120 units at 0.012 world units each, with an opaque red panel.
    Transform& Sign(Vector3 position, Quaternion rotation) {
        auto& root = GameObject::Create("Sign");
        root.AddComponent<RectTransform>().SetSizeDelta({300, 120});
        root.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
        root.transform().SetPosition(position);
        root.transform().SetRotation(rotation);
        // At this scale the sign measures 300 * 0.012 = 3.6 by 120 * 0.012 = 1.44 world units.
        root.transform().SetLocalScale({0.012f, 0.012f, 0.012f});
        auto& panel = GameObject::Create("Panel", &root.transform());
        panel.AddComponent<RectTransform>().SetSizeDelta({300, 120});
        panel.AddComponent<Image>().SetColor({1, 0, 0, 1});
        // The panel is a child of the root, so a test can move or turn the whole sign between
        // frames through this transform.
        return root.transform();
    }
    EngineContext ctx;
    std::unique_ptr<gl::GlContext> gl;
    gl::SceneRenderer scene;
    gl::UiRenderer ui;
    Camera* camera = nullptr;
};

TEST_F(FrameRegionsTest, ASignAcrossOrBehindTheCameraNeverFillsTheScreen) {
    camera->transform().SetPosition({0, 0, 0});
    // Seen from the front it shows as a red patch in the middle, not over the corners.
    Transform& sign = Sign({0, 0, 6}, Quaternion::identity());
    auto px = Render();
    EXPECT_GT(At(px, W / 2, H / 2)[0], 200);
    EXPECT_EQ(At(px, 2, 2)[2], 255);
    struct Case {
        const char* name;
        Vector3 position;
        Quaternion rotation;
    };
    // These poses put parts of the sign beside or behind the eye, where a perspective divide
    // without clipping would throw corners to the wrong side of the screen. In the first, the
    // width runs along z: around 0.5 with a half-width of 1.8, it reaches from -1.3 to 2.3 and so
    // passes the camera.
    const Case cases[] = {
        {"edge-on through the camera", {0.3f, 0, 0.5f}, Quaternion::Euler(0, 90, 0)},
        {"straddling the near plane at an angle", {0.5f, 0.2f, 0.2f}, Quaternion::Euler(20, 60, 0)},
        {"behind the camera", {0, 0, -3}, Quaternion::identity()},
        {"behind and beside", {1.5f, 0, -0.5f}, Quaternion::Euler(0, 45, 0)},
    };
    for (const Case& c : cases) {
        sign.SetPosition(c.position);
        sign.SetRotation(c.rotation);
        px = Render();
        EXPECT_TRUE(BackgroundShows(px)) << c.name << ": the sign covers the whole screen";
    }
    // The loop would accept a wrongly projected patch as long as some blue remained, so the centre
    // pixel is checked separately for a sign that is wholly behind.
    sign.SetPosition({0, 0, -3});
    sign.SetRotation(Quaternion::identity());
    px = Render();
    EXPECT_EQ(At(px, W / 2, H / 2)[0], 0) << "a sign behind the camera draws nothing";
}

TEST_F(FrameRegionsTest, ACubeInFrontOfASignHidesIt) {
    camera->transform().SetPosition({0, 0, 0});
    Sign({0, 0, 8}, Quaternion::identity());
    auto& cube = GameObject::Create("Cube");
    Material& green = Material::Create("Green");
    green.SetColor({0, 1, 0, 1});
    green.SetShader("Unlit");
    cube.AddComponent<MeshRenderer>().SetSharedMaterial(&green);
    // Seen from the origin, the sign's half-width is 1.8 / 8 = 0.225 of its distance and that of
    // the cube's near face 0.5 / 3.5 = 0.143. The sign therefore shows on both sides of the cube,
    // where the pixel 30 to the left is taken.
    cube.transform().SetPosition({0, 0, 4});
    auto px = Render();
    EXPECT_GT(At(px, W / 2, H / 2)[1], 200);  // the cube
    EXPECT_LT(At(px, W / 2, H / 2)[0], 30);
    EXPECT_GT(At(px, W / 2 - 30, H / 2)[0], 200);  // the sign beside it
}

TEST_F(FrameRegionsTest, AnIconDrawsItsPictureTintedAndInOneDraw) {
    auto owned = std::make_unique<Sprite>();
    // The image is given a raw pointer while this test keeps ownership, so the sprite must stay
    // alive through every Render below.
    Sprite* icon = owned.get();
    icon->texture = std::string(DUNMERE_CONTENT_DIR) + "/textures/icons/Helper.png";
    int iw = 0, ih = 0, n = 0;
    // Asking for 4 channels gives four bytes per texel whatever the file holds, which the indexing
    // below depends on. The buffer belongs to this test and is released with stbi_image_free.
    unsigned char* png = stbi_load(icon->texturePath().c_str(), &iw, &ih, &n, 4);
    ASSERT_NE(png, nullptr);
    auto& root = GameObject::Create("Canvas");
    root.AddComponent<Canvas>().SetReferenceResolution({W, H});
    auto& go = GameObject::Create("Icon", &root.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta({static_cast<float>(iw) / 2, static_cast<float>(ih) / 2});
    auto& image = go.AddComponent<Image>();
    image.SetSprite(icon);
    // Black adds nothing to a blend, so the expected pixel is just the tinted picture times its
    // alpha.
    camera->SetBackgroundColor({0, 0, 0, 1});
    for (Color tint : {Color{1, 1, 1, 1}, Color{1, 0.5f, 0.25f, 1}}) {
        image.SetColor(tint);
        auto px = Render();
        // Sample the icon on a grid (pixel centres of the half-size picture), against the PNG over black.
        int worst = 0, samples = 0;
        // The icon is centred and half the picture's size, so its left edge lies a quarter of the
        // picture's width from the centre: a picture 128 texels wide would start at 60 - 32 = 28.
        const int left = W / 2 - iw / 4, top = H / 2 - ih / 4;
        for (int y = 4; y < ih / 2 - 4; y += 5)
            for (int x = 4; x < iw / 2 - 4; x += 5) {
                // Drawn at half size, each pixel filters the 2 x 2 texels it covers.
                float rgb[3] = {0, 0, 0}, alpha = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Pixel x = 4 covers texels 8 and 9, and the same holds for rows, so four
                        // texels each add a quarter to the average.
                        const unsigned char* src = png + (static_cast<std::size_t>(y * 2 + dy) * iw + x * 2 + dx) * 4;
                        for (int c = 0; c < 3; ++c) rgb[c] += src[c] / 4.0f;
                        alpha += src[3] / 4.0f;
                    }
                const unsigned char* out = At(px, left + x, top + y);
                const float tints[3] = {tint.r, tint.g, tint.b};
                for (int c = 0; c < 3; ++c) {
                    // Colour and alpha are averaged separately and multiplied afterwards: an
                    // average of 200 with tint 0.5 and alpha 51 gives 200 * 0.5 * 51 / 255 = 20.
                    float expected = rgb[c] * tints[c] * alpha / 255.0f;
                    worst = std::max(worst, std::abs(static_cast<int>(std::lround(expected)) - out[c]));
                }
                ++samples;
            }
        // Without this check, a picture too small for the grid would leave worst at 0 and pass
        // without comparing anything.
        EXPECT_GT(samples, 100);
        EXPECT_LE(worst, 24) << "tint " << tint.g;
    }
    EXPECT_EQ(ui.lastDrawCalls(), 1);
    stbi_image_free(png);
}

TEST_F(FrameRegionsTest, ALitCubeShadowsTheGroundBesideIt) {
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().LookAt(Vector3{0, 0, 0});
    camera->SetBackgroundColor({0, 0, 0, 1});
    auto& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().SetType(LightType::Directional);
    sun.transform().SetRotation(Quaternion::Euler(60, 180, 0));  // from behind the cube towards the camera
    auto& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Plane);
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<MeshRenderer>();
    cube.transform().SetPosition({0, 1, 0});
    // The cube now stands on the ground, from z = -1 to 1 and up to y = 2. Light falling at 60
    // degrees carries its top edge 2 / tan(60) = 1.15 further, so the shadow ends near z = -2.15
    // and the sample at -2 lies inside it.
    cube.transform().SetLocalScale({2, 2, 2});
    // The shadow falls towards -z (the camera's side): ground in front of the cube against ground beside it.
    Vector3 shadowed = camera->WorldToScreenPoint({0, 0, -2.0f});
    Vector3 lit = camera->WorldToScreenPoint({3.5f, 0, -2.0f});
    auto brightness = [&](const std::vector<unsigned char>& px, Vector3 p) {
        // Screen points count y from the bottom while At counts rows from the top, so a screen y
        // of 50 becomes row 149.
        const unsigned char* c = At(px, static_cast<int>(p.x), H - 1 - static_cast<int>(p.y));
        return c[0] + c[1] + c[2];
    };
    auto px = Render();
    EXPECT_LT(brightness(px, shadowed), brightness(px, lit) * 0.8f);
    // With shadows off, the same two points must match, which shows that the darkness came from
    // the shadow and not from shading or position.
    scene.SetShadows(false);
    px = Render();
    EXPECT_NEAR(brightness(px, shadowed), brightness(px, lit), 12);
}

TEST_F(FrameRegionsTest, ATowerOffTheScreenStillShadowsTheGroundInView) {
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().LookAt(Vector3{0, 0, 0});
    auto& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().SetType(LightType::Directional);
    sun.transform().SetRotation(Quaternion::Euler(30, -90, 0));  // low, from +x: shadows run towards -x
    auto& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Plane);
    ground.transform().SetLocalScale({10, 1, 10});
    auto& tower = GameObject::Create("Tower");
    tower.AddComponent<MeshRenderer>();
    // The tower's top is at y = 6 and its near face at x = 13. At 30 degrees the shadow runs 6 /
    // tan(30) = 10.4 units, which gives the 2.6.
    tower.transform().SetPosition({14, 3, 0});  // well beside the view; its shadow reaches x = 2.6
    tower.transform().SetLocalScale({2, 6, 2});
    // Half the diagonal of a 2 x 6 x 2 box is the square root of 11, about 3.32, so an offset of
    // 3.5 clears even a sphere around the tower.
    Vector3 towerOnScreen = camera->WorldToScreenPoint({14 - 3.5f, 3, 0});  // the near edge of its bounds
    // If the tower were in view, the test would no longer show that casters off the screen are
    // kept for the shadow pass, so this is a fatal check.
    ASSERT_GT(towerOnScreen.x, W);
    Vector3 shadowed = camera->WorldToScreenPoint({3.5f, 0, 0});
    // The tower spans z from -1 to 1 and the light has no z component, so the shadow stays in that
    // band and a point at z = -3 is clear of it.
    Vector3 lit = camera->WorldToScreenPoint({3.5f, 0, -3.0f});
    ASSERT_LT(shadowed.x, W);
    auto brightness = [&](const std::vector<unsigned char>& px, Vector3 p) {
        const unsigned char* c = At(px, static_cast<int>(p.x), H - 1 - static_cast<int>(p.y));
        return c[0] + c[1] + c[2];
    };
    auto px = Render();
    EXPECT_LT(brightness(px, shadowed), brightness(px, lit) * 0.8f);
}

TEST_F(FrameRegionsTest, AMirroredCubeShowsTheFacesAnUnmirroredOneDoes) {
    camera->transform().SetPosition({0, 3, -3});
    camera->transform().LookAt(Vector3{0, 0, 0});
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<MeshRenderer>();
    auto top = [&] {
        auto px = Render();
        // From this camera the centre ray meets the edge between the cube's top and front, so 12
        // rows higher the sample lies on the top face.
        const unsigned char* c = At(px, W / 2, H / 2 - 12);
        return c[0] + c[1] + c[2];
    };
    const int upright = top();
    // Each scale mirrors an odd number of axes, which reverses the winding of the triangles;
    // culling that ignored this would drop the faces turned to the camera. A cube looks the same
    // when mirrored, so the upright brightness serves as the reference.
    for (Vector3 scale : {Vector3{-1, 1, 1}, Vector3{1, -1, 1}, Vector3{-1, -1, -1}}) {
        cube.transform().SetLocalScale(scale);
        EXPECT_NEAR(top(), upright, 6) << scale.x << " " << scale.y << " " << scale.z;
    }
}

TEST_F(FrameRegionsTest, OnlyAFarCubeFadesTowardsTheBackground) {
    camera->transform().SetPosition({0, 0, 0});
    // The far plane sets the scale of the two distances: 5 is close to the camera, while 90 is
    // near the limit, yet the enlarged cube still ends at 99, inside it.
    camera->SetFarClipPlane(100);
    Material& red = Material::Create("FogRed");
    red.SetColor({1, 0, 0, 1});
    red.SetShader("Unlit");
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<MeshRenderer>().SetSharedMaterial(&red);
    struct Case {
        float distance;
        bool fogged;
    };
    for (Case c : {Case{5, false}, Case{90, true}}) {
        cube.transform().SetPosition({0, 0, c.distance});
        // The side is 1 at distance 5 and 18 at distance 90. The near faces then lie at 4.5 and
        // 81, and 0.5 / 4.5 equals 9 / 81, so the centre pixel falls on the cube both times.
        cube.transform().SetLocalScale(Vector3::one() * c.distance * 0.2f);  // the same size on the screen
        auto px = Render();
        const unsigned char* centre = At(px, W / 2, H / 2);
        // The material has no blue of its own, so blue at the centre measures how far the cube has
        // faded into the background.
        if (c.fogged)
            EXPECT_GT(centre[2], 100) << c.distance;  // towards the blue background
        else
            EXPECT_LT(centre[2], 5) << c.distance;
        // Some red must remain even at 90, which tells a faded cube from one that was not drawn.
        EXPECT_GT(centre[0], 40) << c.distance;
    }
}

}  // namespace
