/*
 * Proves that physics steps stop allocating from the heap once their buffers have grown. Global
 * operator new feeds a counter, which stays off during setup and a warm-up of 80 frames, then runs
 * over a second 80 frames that repeat the same positions. The final checks demand zero allocations
 * and also new trigger events, so a world that found no contacts could not pass.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Counts heap allocations while a test asks for it; the replacement covers the whole test program. (GCC takes the
// malloc/free pair inside replaced operators for a mismatch once it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request becomes one byte, because malloc(0) may return null and that would be
    // taken for exhaustion here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace platform {
namespace {

class Trigger : public Behaviour {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST(SteadyStepTest, MovingTriggersAmongRestingCubesAllocateNothing) {
    EngineContext ctx;
    for (int x = 0; x < 40; ++x)
        for (int z = 0; z < 40; ++z) {
            GameObject& cube = GameObject::Create("Cube");
            cube.transform().SetPosition({float(x), 0, float(z)});
            cube.AddComponent<BoxCollider>();
        }
    std::vector<Transform*> movers;
    Trigger* probe = nullptr;
    for (int i = 0; i < 10; ++i) {
        GameObject& m = GameObject::Create("Mover");
        m.AddComponent<Rigidbody>();
        m.AddComponent<SphereCollider>().isTrigger = true;
        probe = &m.AddComponent<Trigger>();
        movers.push_back(&m.transform());
    }
    PhysicsWorld& world = ctx.Get<PhysicsWorld>();
    // Positions repeat every 38 frames, so 80 frames make two full laps. Mover 2 at frame 35 gets
    // x = (35 + 6) % 38 = 3, z = 7.
    auto moveAll = [&](int frame) {
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->SetPosition({float((frame + int(i) * 3) % 38), 0.7f, float(i * 3 + 1)});
    };
    // A warm-up lap lets every buffer reach its steady size.
    for (int frame = 0; frame < 80; ++frame) {
        moveAll(frame);
        world.Step();
    }
    int entersBefore = probe->enters;
    g_allocations = 0;
    g_counting = true;
    for (int frame = 0; frame < 80; ++frame) {
        moveAll(frame);
        world.Step();
    }
    // Counting stops before the checks, whose own allocations would otherwise be counted.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(probe->enters, entersBefore) << "the steps did find and report contacts";
    EXPECT_GT(probe->exits, 0);
}

}  // namespace
}  // namespace platform
