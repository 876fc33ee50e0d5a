#pragma once
// The artifact templates of one map, copied from its map data when the artifact manager starts.
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

namespace dunmere {

struct ArtifactTemplateData {
    std::vector<platform::Ref<platform::Prefab>> CollectableArtifactList;
};

}  // namespace dunmere
