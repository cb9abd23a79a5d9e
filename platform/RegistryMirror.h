#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <string>

#include "Registry.h"

namespace platform {

// Keeps a subtree of the registry equal to a wanted set of nodes, each keyed
// by a role ("usb", "driver", "media:sr0", ...) and naming its parent's role.
// Nodes that are no longer wanted (or whose properties changed) go first,
// taking their children along; new ones are added parents before children,
// so registry notices see a device only once its properties are complete.
// Used by every backend that shows a stick in the registry. Not thread-safe:
// the owner serialises calls.
class RegistryMirror {
public:
    struct Node {
        std::string parent; // role of the parent; empty: under the root
        QString className;
        QString name;
        QVariantMap properties;
    };
    using Nodes = std::map<std::string, Node>;
    // Called for each node just added, with its role and id (to install a property setter).
    using Added = std::function<void(const std::string& role, Registry::ServiceId id)>;

    explicit RegistryMirror(QString rootName) : m_rootName(std::move(rootName)) {}

    void apply(const Nodes& want, const Added& added = nullptr);
    Registry::ServiceId id(const std::string& role) const;

private:
    QString m_rootName;
    Registry::ServiceId m_root = 0;
    std::map<std::string, Registry::ServiceId> m_ids;
    Nodes m_shown;
};

} // namespace platform
