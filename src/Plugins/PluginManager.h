#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <QPluginLoader>

class APPShell;
class Pluginbase;

// Loads the plug-ins of the installation's "plugins" folder (beside the
// resources folder), keeps each under its executable name, and fans the
// shell's calls out to them. A plug-in that fails an operation (one it did
// not implement, or any other exception) is logged and the others go on.
class PluginManager {
public:
    PluginManager();
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    const QMap<QString, Pluginbase*>& loadPlugin();
    void initPluginWithAPPShell(APPShell* shell);
    void initPluginNotification();
    void reset();

    Pluginbase* pluginWithName(const QString& executableName) const;
    int pluginCount() const { return static_cast<int>(_dictPlugins.size()); }

    // The folder plug-ins are loaded from.
    static QString pluginFolder();
    // True when the folder, its ancestors and the file can be changed only by
    // their owner (this user or root); a sticky ancestor may be writable by all.
    static bool isTrustedPluginFile(const QString& folder, const QString& file, QString* why = nullptr);

private:
    void fanOut(const char* operation, const std::function<void(Pluginbase*)>& call);

    QMap<QString, Pluginbase*> _dictPlugins;
    QMap<QString, QPluginLoader*> m_loaders;
    // Libraries whose principal class is no plug-in: loaded, never called.
    std::vector<std::unique_ptr<QPluginLoader>> m_ignored;
};
