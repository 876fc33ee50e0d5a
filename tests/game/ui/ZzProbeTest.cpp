/*
 * Walks the played character to entry 0 and writes the stick value to a text file, with the game
 * time, whenever it changes noticeably.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/game/ui/EndOfDigScene.h"
using namespace dunmere;
TEST(ZzProbe, Record) {
    platform::EngineContext ctx;
    digtest::PlayedScene scene(ctx);
    platform::PlayerPrefs::SetInt("unlockBuildingKey0", 1);
    scene.Load();
    ctx.RunSeconds(2.6f);
    auto* entry = digtest::PlayedScene::Entry(0);
    const auto target = entry->transform().position();
    FILE* f = fopen("/tmp/hudshot/walk.txt", "w");
    // Far outside a stick's usual range, so the first frame's value gets written.
    platform::Vector2 last{9, 9};
    for (int i = 0; i < 1200; ++i) {
        platform::Vector3 to = target - scene.position();
        to.y = 0;
        // Height is ignored; within half a unit the zero stick is applied for one frame, then ends
        // the loop.
        platform::Vector2 s = to.magnitude() <= 0.5f ? platform::Vector2{} : scene.StickFor(to);
        if (platform::Vector2::Distance(s, last) > 0.02f) {
            fprintf(f, "%.4f stick %.4f %.4f\n", platform::Time::time(), s.x, s.y);
            last = s;
        }
        scene.Stick(s);
        ctx.RunFrame();
        if (s.x == 0 && s.y == 0) break;
    }
    fclose(f);
    fprintf(stderr, "arrived at %f\n", platform::Time::time());
}
