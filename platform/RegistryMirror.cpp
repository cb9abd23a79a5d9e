/*
 * Compares the wanted nodes with the ones last shown, removes those that differ or are gone, then
 * adds what is missing. The maps of ids and shown nodes must always hold the same roles, so each
 * step changes both. The root is created on the first apply and then kept.
 */
#include "RegistryMirror.h"

namespace platform {

Registry::ServiceId RegistryMirror::id(const std::string& role) const
{
    auto it = m_ids.find(role);
    return it == m_ids.end() ? 0 : it->second;
}

void RegistryMirror::apply(const Nodes& want, const Added& added)
{
    Registry& reg = Registry::instance();
    if (m_root == 0)
        m_root = reg.addService(QStringLiteral("IOPlatformExpertDevice"), m_rootName, 0);

    auto same = [](const Node& a, const Node& b) {
        return a.parent == b.parent && a.className == b.className && a.name == b.name && a.properties == b.properties;
    };
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        auto w = want.find(it->first);
        auto shown = m_shown.find(it->first);
        // An earlier removal in this loop may already have taken this service along with its
        // parent, hence the exists check.
        bool keep = w != want.end() && shown != m_shown.end() && same(w->second, shown->second) && reg.exists(it->second);
        if (!keep) {
            reg.removeService(it->second);
            m_shown.erase(it->first);
            it = m_ids.erase(it);
        } else {
            ++it;
        }
    }
    // A removed parent took its children with it.
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        if (!reg.exists(it->second)) {
            m_shown.erase(it->first);
            it = m_ids.erase(it);
        } else {
            ++it;
        }
    }
    // Repeats because roles sort by name, not by depth. With "usb" above "driver" above
    // "cd-services", the first pass adds "usb", the second "driver", the third "cd-services". A
    // pass that adds nothing ends the loop, leaving out nodes whose parent never appears.
    bool progress = true;
    while (progress) {
        progress = false;
        for (const auto& [role, node] : want) {
            if (m_ids.count(role) != 0)
                continue;
            Registry::ServiceId parent = m_root;
            if (!node.parent.empty()) {
                auto p = m_ids.find(node.parent);
                if (p == m_ids.end())
                    continue;
                parent = p->second;
            }
            Registry::ServiceId sid = reg.addService(node.className, node.name, parent, node.properties);
            m_ids[role] = sid;
            m_shown[role] = node;
            progress = true;
            if (added)
                added(role, sid);
        }
    }
}

} // namespace platform
