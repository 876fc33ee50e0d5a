#include "app/DunmereApp.h"

#include "platform/core/EngineContext.h"

namespace dunmere {

int RunDunmere(int, char**) {
    platform::EngineContext ctx;
    ctx.RunFrames(10);
    return 0;
}

}  // namespace dunmere
