/*
 * Forwards static navigation calls to the NavigationWorld of the current EngineContext, looked up
 * anew on each call, so nothing is cached here and a context must be current.
 */
#include "platform/navigation/NavMesh.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

bool NavMesh::SamplePosition(Vector3 sourcePosition, float maxDistance, int areaMask, NavMeshHit& hit) {
    return EngineContext::Current().Get<NavigationWorld>().SamplePosition(sourcePosition, maxDistance, areaMask, hit);
}

int NavMesh::GetAreaFromName(std::string_view name) {
    return EngineContext::Current().Get<NavigationWorld>().GetAreaFromName(name);
}

float NavMesh::avoidancePredictionTime() {
    return EngineContext::Current().Get<NavigationWorld>().avoidancePredictionTime;
}

void NavMesh::SetAvoidancePredictionTime(float seconds) {
    // Kept above zero because avoidance divides by it; 0 or -1 becomes 0.01.
    EngineContext::Current().Get<NavigationWorld>().avoidancePredictionTime = std::max(seconds, 0.01f);
}

}  // namespace platform
