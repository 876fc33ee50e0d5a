/*
 * Answers each query from the current engine context's clock, looked up afresh on every call;
 * double times and the 64-bit frame count are narrowed to float and int on return.
 */
#include "platform/core/Time.h"

#include "platform/core/EngineContext.h"

namespace platform {

static TimeState& T() { return EngineContext::Current().time(); }

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::timeScale() { return T().timeScale; }
// Negative scales are stored as 0, so -0.5 pauses game time.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
int Time::frameCount() { return static_cast<int>(T().frameCount); }

}  // namespace platform
