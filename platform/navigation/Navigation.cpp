/*
 * Forwards the static Navigation calls to the NavigationWorld of the current EngineContext, looked
 * up on each call, so the results follow whichever context is current.
 */
#include "platform/navigation/Navigation.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

bool Navigation::SamplePosition(Vector3 sourcePosition, float maxDistance, int areaMask, NavHit& hit) {
    return EngineContext::Current().Get<NavigationWorld>().SamplePosition(sourcePosition, maxDistance, areaMask, hit);
}

int Navigation::GetAreaFromName(std::string_view name) {
    return EngineContext::Current().Get<NavigationWorld>().GetAreaFromName(name);
}

float Navigation::avoidancePredictionTime() {
    return EngineContext::Current().Get<NavigationWorld>().avoidancePredictionTime;
}

void Navigation::SetAvoidancePredictionTime(float seconds) {
    // The look-ahead is a divisor in NavigationWorld::BendAway, so it must stay positive: 0 is
    // stored as 0.01, 2 as it is.
    EngineContext::Current().Get<NavigationWorld>().avoidancePredictionTime = std::max(seconds, 0.01f);
}

}  // namespace platform
