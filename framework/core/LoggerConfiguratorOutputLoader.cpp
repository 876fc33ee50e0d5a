/*
 * Loads the logger node from the configuration tree, keeps it in context-local state and reports
 * its later updates. AutogenerateCategories reads that shared node, so it yields false until Load
 * has stored one.
 */
#include "framework/core/LoggerConfiguratorOutputLoader.h"

#include "framework/core/ConfigTools.h"
#include "framework/core/ContextLocal.h"

namespace Tessaril::FilteredLoggerConfigurator {

namespace {
struct SharedNodeState {
    std::shared_ptr<LoggerConfiguratorConfigNode> node;
};
}  // namespace

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::SharedNode() {
    return ContextLocal<SharedNodeState>::Get().node;
}

bool LoggerConfiguratorOutputLoader::AutogenerateCategories() const {
    std::shared_ptr<LoggerConfiguratorConfigNode> node = SharedNode();
    return node && node->CurrentSettings().autogenerateCategories;
}

std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerConfiguratorOutputLoader::Load() {
    // There is no authoring editor in this program, so the node is always loaded.
    nodeUpdated_.Reset();
    std::shared_ptr<LoggerConfiguratorConfigNode> node =
        ConfigTools::LoadConfig()->GetDeserializedPropertyTree<LoggerConfiguratorConfigNode>(
            LoggerConfiguratorConfigNode::ConfigKey);
    // Stored even when null, so a failed load does not leave an earlier node in use.
    ContextLocal<SharedNodeState>::Get().node = node;
    if (!node) return nullptr;
    // The weak pointer keeps the node's own event from owning the node. The node is updated in
    // place, hence the same object for both arguments.
    nodeUpdated_ = node->ExternallyUpdated.Add([this, weak = std::weak_ptr<LoggerConfiguratorConfigNode>(node)] {
        if (auto updated = weak.lock()) LoggerOutputConfigChangedFrom(updated, updated);
    });
    return node;
}

}  // namespace Tessaril::FilteredLoggerConfigurator
