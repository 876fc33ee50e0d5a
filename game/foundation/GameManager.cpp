/*
 * Applies the application-wide settings from whichever instance registers first.
 */
#include "game/foundation/GameManager.h"

#include "platform/app/Application.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/GameAnalytics.h"

namespace dunmere {

void GameManager::Awake() {
    // A refused duplicate must leave here, before it marks its own object as kept or initializes
    // analytics a second time.
    if (!RegisterInstance(DuplicateRemoval::Component)) return;
    platform::KeepAcrossLoads(gameObject());
    platform::Application::SetTargetFrameRate(TargetFrameRate);
    platform::Application::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
    platform::GameAnalytics::Initialize();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::GameManager);
