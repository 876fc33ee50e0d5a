/*
 * Checks render components by setting them up through game objects, running frames where time
 * matters, and reading their state back. Each test gets a fresh EngineContext from the fixture,
 * and tests that need the renderer list or the material count reach it through
 * RenderState::Current(). The cases run from mesh geometry and material ownership through animator
 * parameters, blend shapes and particles to camera projection and cloning. Particle tests depend
 * on order: a system is configured while its object is inactive, since activation may start it
 * playing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/render/Animator.h"
#include "platform/render/BlendShapeRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderState.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

class RenderTest : public ::testing::Test {
protected:
    // The context member is built before SetUp and destroyed after TearDown, so stderr printing is
    // back on while the engine shuts down.
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    EngineContext ctx;
};

// One row of the primitive table: the expected extents of the bounding box, and which rule gives
// the outward direction of a face.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;
    bool convex;  // faces point away from the centre
};

TEST_F(RenderTest, PrimitivesHaveTheirSizesValidIndexesAndOutwardFrontFaces) {
    const PrimitiveCase cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Cylinder, {1, 2, 1}, true}, {PrimitiveType::Capsule, {1, 2, 1}, true},
        {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Mesh::PrimitiveName(c.type));
        const Mesh& m = Mesh::GetPrimitive(c.type);
        EXPECT_EQ(m.Validate(), "");
        Vector3 lo, hi;
        m.GetBounds(lo, hi);
        Vector3 size = hi - lo;
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        // The sum of the two corners is twice the centre, so it is zero for a mesh centred on the
        // origin.
        EXPECT_NEAR((hi + lo).magnitude(), 0.0f, 1e-4f);  // centred
        int faces = 0;
        for (const SubMesh& sub : m.subMeshes)
            for (std::size_t i = 0; i + 2 < sub.triangles.size(); i += 3) {
                Vector3 a = m.vertices[sub.triangles[i]], b = m.vertices[sub.triangles[i + 1]],
                        d = m.vertices[sub.triangles[i + 2]];
                // The vertex order decides the sign of this normal: swapping two indexes flips it.
                // A triangle without area gives a zero vector, which fails the strict comparison
                // below.
                Vector3 n = Vector3::Cross(b - a, d - a);
                // In a convex solid around the origin, the direction from the origin to a
                // triangle's centroid points outward. The plane and the quad contain the origin,
                // so their centroids lie in the surface and the dot product would be zero; they
                // need a fixed direction instead.
                Vector3 expected = c.convex                         ? (a + b + d) / 3
                                   : c.type == PrimitiveType::Plane ? Vector3::up()
                                                                    : Vector3::back();
                EXPECT_GT(Vector3::Dot(n, expected), 0.0f) << "triangle " << i / 3;
                ++faces;
            }
        // Without this, a mesh with no triangles would pass the loop above unchecked.
        EXPECT_GT(faces, 1);
    }
    // The cube's top is sub-mesh 0, so a two-slot cube shows slot 0 on top.
    const Mesh& cube = Mesh::GetPrimitive(PrimitiveType::Cube);
    ASSERT_EQ(cube.subMeshCount(), 2);
    for (int index : cube.subMeshes[0].triangles) EXPECT_FLOAT_EQ(cube.vertices[index].y, 0.5f);
}

TEST_F(RenderTest, MaterialInstancesAreCopiedOnceAndSharedMaterialsStayUntouched) {
    Material& shared = Material::Create("Artifact");
    shared.SetShader("Outline");
    shared.SetFloat("_OutlineWidth", 0);
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(&shared);
    rb.SetSharedMaterial(&shared);

    // The first call gives this renderer its own copy and puts it in the slot, so sharedMaterial()
    // on the same renderer returns the copy from then on.
    Material& inst = ra.material();
    inst.SetFloat("_OutlineWidth", 4);
    EXPECT_EQ(&ra.material(), &inst);  // copied once
    EXPECT_NE(&inst, &shared);
    EXPECT_EQ(inst.shader(), "Outline");
    EXPECT_FLOAT_EQ(ra.sharedMaterial()->GetFloat("_OutlineWidth"), 4);
    EXPECT_FLOAT_EQ(shared.GetFloat("_OutlineWidth"), 0);
    // The other renderer still points at the original, so the copy affects only the renderer that
    // asked for it.
    EXPECT_EQ(rb.sharedMaterial(), &shared);
    EXPECT_FALSE(inst.HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(inst.GetFloat("_Missing"), 0);

    // Sub-mesh i draws with slot min(i, slots - 1).
    Material& top = Material::Create("Top");
    Material& side = Material::Create("Side");
    rb.SetSharedMaterials({Ref<Material>(&top), Ref<Material>(&side)});
    EXPECT_EQ(rb.MaterialForSubMesh(0), &top);
    EXPECT_EQ(rb.MaterialForSubMesh(1), &side);
    // With two slots, sub-mesh 5 takes min(5, 1) = 1, the last one.
    EXPECT_EQ(rb.MaterialForSubMesh(5), &side);
    // One slot only: min(1, 0) = 0, which holds the instance made earlier.
    EXPECT_EQ(ra.MaterialForSubMesh(1), &inst);
}

TEST_F(RenderTest, UnusedRuntimeMaterialsAreCollectedAndUsedOnesKept) {
    RenderState& rs = RenderState::Current();
    Material& kept = Material::Create("Kept");
    GameObject& holder = GameObject::Create("Holder");
    holder.AddComponent<MeshRenderer>().SetSharedMaterial(&kept);
    holder.SetActive(false);  // inactive objects still hold their materials
    GameObject& gone = GameObject::Create("Gone");
    // These Refs only observe: they do not count as a use of the material, and they turn false
    // once it is collected.
    Ref<Material> instance(&gone.AddComponent<MeshRenderer>().material());
    Ref<Material> orphan(&Material::Create("Orphan"));
    Destroy(&gone);
    // The frame lets the destruction finish first, so the renderer no longer holds its instance
    // when unused materials are looked for.
    ctx.RunFrame();
    rs.CollectUnusedMaterials();
    EXPECT_FALSE(instance);
    EXPECT_FALSE(orphan);
    EXPECT_EQ(rs.RuntimeMaterialCount(), 1u);
    EXPECT_EQ(holder.GetComponent<MeshRenderer>()->sharedMaterial(), &kept);
}

TEST_F(RenderTest, RenderersAreListedWhileEnabledAndActive) {
    RenderState& rs = RenderState::Current();
    GameObject& go = GameObject::Create("Cube");
    auto& r = go.AddComponent<MeshRenderer>();
    // Counting instead of searching also catches a renderer that is listed twice after being
    // enabled again.
    auto listed = [&] { return std::count(rs.renderers().begin(), rs.renderers().end(), &r); };
    EXPECT_EQ(listed(), 1);
    r.SetEnabled(false);
    EXPECT_EQ(listed(), 0);
    r.SetEnabled(true);
    go.SetActive(false);
    EXPECT_EQ(listed(), 0);
    go.SetActive(true);
    EXPECT_EQ(listed(), 1);
    // The reference r is dead after this call, so the last check looks at the whole list instead
    // of calling listed().
    DestroyImmediate(&go);
    EXPECT_TRUE(rs.renderers().empty());
}

TEST_F(RenderTest, AnimatorParametersKeepTheirTypeAndTriggersStayUntilConsumed) {
    auto& anim = GameObject::Create("Player").AddComponent<Animator>();
    anim.SetBool("IsDigging", true);
    anim.SetFloat("Velocity", 3.5f);
    anim.SetInteger("Level", 2);
    EXPECT_TRUE(anim.GetBool("IsDigging"));
    EXPECT_FLOAT_EQ(anim.GetFloat("Velocity"), 3.5f);
    EXPECT_EQ(anim.GetInteger("Level"), 2);
    EXPECT_FALSE(anim.GetBool("IsCutting"));  // never set

    LogCapture log;
    anim.SetFloat("IsDigging", 1.0f);  // wrong type: warned, unchanged
    EXPECT_TRUE(log.Contains(LogType::Warning, "'IsDigging' is a bool"));
    EXPECT_TRUE(anim.GetBool("IsDigging"));
    // Reading a parameter as another type gives that type's zero value, not a conversion of the
    // stored true.
    EXPECT_FLOAT_EQ(anim.GetFloat("IsDigging"), 0.0f);

    anim.SetTrigger("Walk");
    // Setting a trigger twice raises its count to 2 but leaves a single pending flag, so one
    // ConsumeTrigger clears it and the next returns false.
    anim.SetTrigger("Walk");
    ctx.RunFrames(3);
    EXPECT_TRUE(anim.IsTriggerSet("Walk"));
    EXPECT_EQ(anim.TriggerCount("Walk"), 2);
    EXPECT_TRUE(anim.ConsumeTrigger("Walk"));
    EXPECT_FALSE(anim.IsTriggerSet("Walk"));
    EXPECT_FALSE(anim.ConsumeTrigger("Walk"));
    anim.SetTrigger("Idle");
    anim.ResetTrigger("Idle");
    EXPECT_FALSE(anim.IsTriggerSet("Idle"));
    // Resetting clears the pending flag but not the count, which is kept per trigger name.
    EXPECT_EQ(anim.TriggerCount("Idle"), 1);
}

TEST_F(RenderTest, BlendShapeWeightsByIndexWithinTheMeshesShapes) {
    Mesh& bag = *new Mesh();  // owned below
    std::unique_ptr<Mesh> owner(&bag);
    Mesh::BuildPrimitive(PrimitiveType::Sphere, bag);
    // One shape makes 0 the only valid index for this mesh.
    bag.blendShapes.push_back({"Swell", {}});
    auto& skin = GameObject::Create("Backpack").AddComponent<BlendShapeRenderer>();
    skin.SetBlendShapeWeight(0, 40);  // a stand-in primitive accepts it
    EXPECT_FLOAT_EQ(skin.GetBlendShapeWeight(0), 40);
    skin.SetMesh(&bag);
    skin.SetBlendShapeWeight(0, 100.0000f);
    EXPECT_FLOAT_EQ(skin.GetBlendShapeWeight(0), 100);
    LogCapture log;
    // An index past the last shape logs an error and stores nothing: it reads back as 0 and the
    // weight list keeps its single entry.
    skin.SetBlendShapeWeight(1, 10);
    EXPECT_TRUE(log.Contains(LogType::Error, "out of bounds"));
    EXPECT_FLOAT_EQ(skin.GetBlendShapeWeight(1), 0);
    EXPECT_EQ(skin.blendShapeWeights().size(), 1u);
    // The mesh dies with this function while the renderer lives on in the fixture's context, so it
    // must let go of the pointer first.
    skin.SetMesh(nullptr);
}

TEST_F(RenderTest, EmittedParticlesLiveTheirLifetimeAndFall) {
    GameObject& go = GameObject::Create("Dust");
    go.transform().SetPosition({0, 5, 0});
    go.SetActive(false);  // set up before it wakes (and would play on awake)
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    go.SetActive(true);
    ps.startLifetime = 0.5f;
    // With no speed and no radius, particles start exactly at the object's position, and any later
    // movement comes from gravity alone.
    ps.startSpeed = 0;
    ps.radius = 0;
    // Emit works on a system that is not playing and does not start it.
    ps.Emit(8);
    EXPECT_EQ(ps.particleCount(), 8);
    EXPECT_FALSE(ps.isPlaying());
    for (const Particle& p : ps.particles()) EXPECT_NEAR(p.position.y, 5.0f, 1e-5f);
    // Half the lifetime: nothing has expired yet. At 9.81 per second squared the fall speed would
    // be about 2.45, past the limit of 2 checked below.
    ctx.RunSeconds(0.25f);
    ASSERT_EQ(ps.particleCount(), 8);
    for (const Particle& p : ps.particles()) {
        EXPECT_LT(p.position.y, 5.0f);  // gravity pulls them down
        EXPECT_LT(p.velocity.y, -2.0f);
    }
    // The total is now 0.55 s, beyond the 0.5 s lifetime. The live count drops to zero while
    // totalEmitted still includes the dead.
    ctx.RunSeconds(0.3f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(ps.totalEmitted(), 8);
    ps.maxParticles = 5;
    // The cap limits live particles, so a request for 20 yields only 5.
    ps.Emit(20);
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(RenderTest, PlayingSystemsEmitBurstsAndRatesAndStopAfterTheirDuration) {
    GameObject& go = GameObject::Create("Confetti");
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.duration = 0.5f;
    ps.startLifetime = 5;
    // The bursts are listed out of time order on purpose of the check: the one at 0 must fire
    // first although it comes second.
    ps.bursts = {{0.25f, 10}, {0, 30}};
    ps.rateOverTime = 20;
    go.SetActive(true);  // plays on awake: the burst at 0 leaves at once
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 30);
    // One second outlasts the 0.5 s duration but not the 5 s lifetime, so emission has ended and
    // every particle is still there to be counted.
    ctx.RunSeconds(1.0f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 30 + 10 + 10);  // both bursts and 0.5 s at 20 per second
    EXPECT_TRUE(ps.IsAlive());
    // Passing true also removes the live particles; a system that has merely finished stays alive
    // until they expire.
    ps.Stop(true);
    EXPECT_FALSE(ps.IsAlive());
    go.SetActive(false);
    ps.Emit(1);
    // Six seconds exceed the 5 s lifetime, so the particle would be gone if time passed for it.
    ctx.RunSeconds(6.0f);  // an inactive system is not simulated
    EXPECT_EQ(ps.particleCount(), 1);
}

TEST_F(RenderTest, CameraProjectsWorldPointsToScreenPixelsAndBack) {
    GameObject& go = GameObject::Create("Main Camera");
    go.SetTag("MainCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.SetFieldOfView(60);
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({0, 90, 0});  // looking along +x
    ASSERT_EQ(Camera::main(), &cam);

    // A point straight ahead lands in the middle of the 1080 by 1920 screen, and z carries the
    // distance along the view, 11 - 1 = 10.
    Vector3 ahead = cam.WorldToScreenPoint({11, 2, 3});
    EXPECT_NEAR(ahead.x, 540, 1e-3f);
    EXPECT_NEAR(ahead.y, 960, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // At distance 10 the top edge of a 60 degree view is 10 tan 30 up.
    Vector3 top = cam.WorldToScreenPoint({11, 2 + 10 * std::tan(30 * Mathf::Deg2Rad), 3});
    // Screen y grows upward, so the top edge is the full height.
    EXPECT_NEAR(top.y, 1920, 1e-2f);
    // Right of the camera looking along +x is -z (left-handed, y up).
    EXPECT_GT(cam.WorldToScreenPoint({11, 2, 0}).x, 540);
    // Two opposite corners and an inner point, each at a different depth. The z passed in is the
    // distance from the camera, which the round trip must preserve.
    for (Vector3 s : {Vector3{0, 0, 5}, Vector3{1080, 1920, 20}, Vector3{200, 1500, 7}}) {
        Vector3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-4f);
    }
    // Projection follows the current resolution: the centre moves to 1920 / 2 = 960.
    Screen::SetResolution(1920, 1080);
    EXPECT_NEAR(cam.WorldToScreenPoint({11, 2, 3}).x, 960, 1e-3f);

    // The main camera must be enabled as well as tagged, and an enabled camera without the tag
    // does not take its place.
    cam.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& other = GameObject::Create("Untagged");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, ClonesCopyMeshMaterialsAndSettings) {
    Material& mat = Material::Create("Ground");
    GameObject& go = GameObject::Create("Template");
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetPrimitive(PrimitiveType::Cylinder);
    // The same material fills both slots, so the size check below shows that the clone keeps the
    // slot count and does not merge duplicates.
    r.SetSharedMaterials({Ref<Material>(&mat), Ref<Material>(&mat)});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.bursts = {{0.1f, 3}};
    ps.material = Ref<Material>(&mat);
    go.AddComponent<Animator>().controller = "Tourist";

    GameObject& copy = Instantiate(go);
    auto* cr = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->primitive(), PrimitiveType::Cylinder);
    ASSERT_EQ(cr->sharedMaterials().size(), 2u);
    // Comparing addresses shows that the clone refers to the same material and did not get a copy
    // of its own.
    EXPECT_EQ(cr->sharedMaterials()[1].get(), &mat);
    auto* cps = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(cps, nullptr);
    ASSERT_EQ(cps->bursts.size(), 1u);
    EXPECT_EQ(cps->bursts[0].count, 3);
    EXPECT_EQ(cps->material.get(), &mat);
    EXPECT_EQ(copy.GetComponent<Animator>()->controller, "Tourist");
}

}  // namespace
