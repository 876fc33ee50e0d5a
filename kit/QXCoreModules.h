#pragma once
// The versions of the framework modules the kit was built with, and a few facts about the build. Informational:
// nothing in the kit reads it.
#include <map>
#include <string>

namespace Halvane::HyperCasual {

struct QXCoreModules {
    static const std::map<std::string, std::string>& Modules();
};

}  // namespace Halvane::HyperCasual
