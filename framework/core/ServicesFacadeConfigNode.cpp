/*
 * Lists the fields of the service choices and of the host's configuration node by name, and gives
 * the node its default remote-configuration handler.
 */
#include "framework/core/ServicesFacadeConfigNode.h"

#include "framework/core/PluginsRemoteConfigHandler.h"
#include "platform/core/TypeRegistry.h"

// A member added to ServicesConfig needs its own FIELD entry here to be part of the record.
DUNMERE_RECORD(Tessaril::ServicesConfig, FIELD(assetsServiceType), FIELD(advertsServiceType), FIELD(audioServiceType),
               FIELD(dataServiceType), FIELD(localizationServiceType), FIELD(loggerConfiguratorServiceType),
               FIELD(pluginsServiceType), FIELD(stateServiceType), FIELD(dateTimeServiceType),
               FIELD(activityModuleType), FIELD(uiModuleType), FIELD(inputServiceType), FIELD(frameHostServiceType));
DUNMERE_RECORD(Tessaril::ServicesFacadeConfigNode, FIELD(initializeCoreAutomatically),
               FIELD(remoteConfigHandlerTypeName), FIELD(waitForRemoteConfig), FIELD(servicesConfig),
               FIELD(ignoredInitializationFailureTypes));

namespace Tessaril {

// Set here so that the header need not include the handler's; RemoteConfigHandlerTypes starts with
// a factory under this same name.
ServicesFacadeConfigNode::ServicesFacadeConfigNode()
    : remoteConfigHandlerTypeName(PluginsRemoteConfigHandler::TypeName) {}

}  // namespace Tessaril
