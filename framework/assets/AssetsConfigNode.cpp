/*
 * Describes the configuration records to the type registry field by field and derives the
 * retention span from the configured number of days.
 */
#include "framework/assets/AssetsConfigNode.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::Assets::AssetsServerConfig, FIELD(url));
DUNMERE_RECORD(Tessaril::Assets::AssetsResourceVariant, FIELD(identifier), FIELD(resourceName), FIELD(requiredVersion),
               FIELD(serverRelativePath), FIELD(customServerConfig), FIELD(streamingAssetsPath),
               FIELD(versionInStreamingAssets));
DUNMERE_RECORD(Tessaril::Assets::AssetsResource, FIELD(identifier), FIELD(defaultVariant), FIELD(variants));
DUNMERE_RECORD(Tessaril::Assets::AssetsConfigNode, FIELD(timeout), FIELD(temporaryResourcesRetention),
               FIELD(serverConfig), FIELD(resources));

namespace Tessaril::Assets {

// retentionSpan_ has no initializer of its own, so a node that is not read from a file gets its
// span here.
AssetsConfigNode::AssetsConfigNode() { OnDeserialized(); }

// With the default of 7 days the span is 168 hours. Changing temporaryResourcesRetention later has
// no effect until this runs again.
void AssetsConfigNode::OnDeserialized() { retentionSpan_ = std::chrono::hours(24) * temporaryResourcesRetention; }

}  // namespace Tessaril::Assets
