#pragma once
// Base of the framework's configuration nodes: a record read from the subtree under its top-level key, each
// registered field (DUNMERE_RECORD) under its declared name; members the document lacks keep their constructor
// defaults, and values of the wrong kind are logged and keep them too.
//
// Put a node's DUNMERE_RECORD (and those of the records it holds) in the source file that defines its
// constructor: the registration is then linked into every program that makes the node.
#include <string_view>

#include "platform/core/Event.h"

namespace Tessaril {

class ConfigNode {
public:
    virtual ~ConfigNode() = default;

    // The node's top-level key in the configuration tree.
    virtual std::string_view Key() const = 0;

    // Raised when the node's values were changed from outside (a configuration patch re-read it).
    platform::Event<> ExternallyUpdated;

    // Runs after the node was read: rewrite legacy values, fix up what the fields cannot express.
    virtual void OnDeserialized() {}
};

// A node that migrates values written by an older version of itself.
class IVersionedConfigNode {
public:
    virtual ~IVersionedConfigNode() = default;
    virtual void UpgradeVersion() = 0;
};

}  // namespace Tessaril
