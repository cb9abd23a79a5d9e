/*
 * Finds plug-in libraries in one folder, loads those that pass the checks, and passes calls on to
 * them. Each file is examined for location, owner and write permissions before it is loaded, since
 * loading already runs its code. Accepted plug-ins are kept under the executable name from their
 * metadata, in two maps with the same keys: one for the instances, one for the loaders that own
 * their libraries. The init and reset calls reach the plug-ins through fanOut, so loadPlugin has
 * to run first.
 */
#include "PluginManager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "Bundle.h"
#include "CNSLog.h"
#include "Pluginbase.h"

namespace {

constexpr QFileDevice::Permissions kOthersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;

bool ownedByUs(const QFileInfo& info)
{
    uint owner = info.ownerId();
    // Files of the user running the program or of root (uid 0) pass; other owners could change
    // them at will.
    return owner == static_cast<uint>(::getuid()) || owner == 0;
}

bool isSticky(const QString& path)
{
    struct stat st {};
    // In a sticky directory such as /tmp, an entry can be renamed or removed only by its owner,
    // the directory's owner or root. A failed stat counts as not sticky, which is the stricter
    // answer.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_ISVTX) != 0;
}

} // namespace

PluginManager::PluginManager() = default;

PluginManager::~PluginManager()
{
    _dictPlugins.clear();
    for (QPluginLoader* loader : m_loaders)
        delete loader; // the instances go with their libraries at exit
}

QString PluginManager::pluginFolder()
{
    // cleanPath resolves the ".." in the text alone: resources at /x/Resources give /x/plugins.
    return QDir::cleanPath(QDir(platform::Bundle::resourcesPath()).filePath(QStringLiteral("../plugins")));
}

bool PluginManager::isTrustedPluginFile(const QString& folder, const QString& file, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    QFileInfo dir(folder);
    // Resolves symbolic links, so the checks apply to the real folder. The result is empty if the
    // folder does not exist.
    QString canonicalFolder = dir.canonicalFilePath();
    if (canonicalFolder.isEmpty() || !dir.isDir())
        return fail(QStringLiteral("no folder"));
    if (!ownedByUs(QFileInfo(canonicalFolder)) || (QFileInfo(canonicalFolder).permissions() & kOthersWrite))
        return fail(QStringLiteral("folder %1 can be changed by others").arg(canonicalFolder));
    // Whoever may rename an ancestor may put another folder in its place.
    for (QDir up(canonicalFolder); up.cdUp();) {
        QFileInfo ancestor(up.path());
        if ((ancestor.permissions() & kOthersWrite) && !isSticky(up.path()))
            return fail(QStringLiteral("folder %1 can be changed by others").arg(up.path()));
        if (up.isRoot())
            break;
    }
    QFileInfo info(file);
    QString canonicalFile = info.canonicalFilePath();
    // The resolved file must lie directly in the folder. A link /a/plugins/x.so to /opt/x.so
    // resolves to folder /opt and is refused, as is a file in a subfolder.
    if (canonicalFile.isEmpty() || QFileInfo(canonicalFile).absolutePath() != canonicalFolder)
        return fail(QStringLiteral("%1 lies outside the plug-in folder").arg(file));
    QFileInfo target(canonicalFile);
    if (!ownedByUs(target) || (target.permissions() & kOthersWrite))
        return fail(QStringLiteral("%1 can be changed by others").arg(canonicalFile));
    return true;
}

const QMap<QString, Pluginbase*>& PluginManager::loadPlugin()
{
    QString folder = pluginFolder();
    QDir dir(folder);
    if (!dir.exists())
        return _dictPlugins;

    // Sorted by name, so the load order is the same on each run. It matters for duplicates: if
    // a.so and b.so give the same executable name, b.so replaces a.so.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        QString path = entry.absoluteFilePath();
        if (!QLibrary::isLibrary(path))
            continue;
        QString why;
        if (!isTrustedPluginFile(folder, path, &why)) {
            CNSLOG(CNSLOG_ERROR, "plug-in %s not loaded: %s", qPrintable(path), qPrintable(why));
            continue;
        }
        auto loader = std::make_unique<QPluginLoader>(path);
        // Loads the library and creates its root object, so the file check has to come before this
        // line.
        QObject* object = loader->instance();
        if (object == nullptr) {
            CNSLOG(CNSLOG_ERROR, "plug-in %s not loaded: %s", qPrintable(path), qPrintable(loader->errorString()));
            continue;
        }
        // Compared by name: the plug-in carries its own copy of the base class.
        if (!object->inherits("Pluginbase") || qobject_cast<PluginProtocol*>(object) == nullptr) {
            m_ignored.push_back(std::move(loader)); // stays loaded, ignored
            continue;
        }
        QString executable =
            loader->metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("CFBundleExecutable")).toString();
        if (executable.isEmpty()) {
            loader->unload(); // made and released at once
            continue;
        }
        // take() gives null for a new name. For a known one the map entry must go before unload(),
        // which destroys the instance it points to.
        if (QPluginLoader* earlier = m_loaders.take(executable)) {
            _dictPlugins.remove(executable);
            earlier->unload();
            delete earlier;
        }
        _dictPlugins.insert(executable, static_cast<Pluginbase*>(object));
        // release() hands the loader over to m_loaders; from here the destructor or a later
        // duplicate deletes it.
        m_loaders.insert(executable, loader.release());
    }
    return _dictPlugins;
}

void PluginManager::fanOut(const char* operation, const std::function<void(Pluginbase*)>& call)
{
    // Visits the plug-ins in key order. Exceptions are caught inside the loop, so one failing
    // plug-in does not keep the call from those after it.
    for (auto it = _dictPlugins.begin(); it != _dictPlugins.end(); ++it) {
        try {
            call(it.value());
        } catch (const PluginNotImplementedException& e) {
            CNSLOG(CNSLOG_ERROR, "%s: %s", PluginNotImplementedException::name(), e.reason());
        } catch (const std::exception& e) {
            CNSLOG(CNSLOG_ERROR, "plug-in %s failed in %s: %s", qPrintable(it.key()), operation, e.what());
        } catch (...) {
            CNSLOG(CNSLOG_ERROR, "plug-in %s failed in %s", qPrintable(it.key()), operation);
        }
    }
}

void PluginManager::initPluginWithAPPShell(APPShell* shell)
{
    fanOut("initWithShell:", [shell](Pluginbase* p) { p->initWithShell(shell); });
}

void PluginManager::initPluginNotification()
{
    fanOut("initNotification", [](Pluginbase* p) { p->initNotification(); });
}

void PluginManager::reset()
{
    fanOut("reset", [](Pluginbase* p) { p->reset(); });
}

Pluginbase* PluginManager::pluginWithName(const QString& executableName) const
{
    // Returns null for an unknown name. The pointer stays owned by its loader, so the caller must
    // not delete it.
    return _dictPlugins.value(executableName, nullptr);
}
