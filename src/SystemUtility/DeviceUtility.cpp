/*
 * Moves a plugged-in stick from disk mode to modem mode and finds its data port and volumes.
 * switchDiskToUSBModem walks the CD drive services and, where the parent has a known driver class,
 * looks up a volume, runs the network helper, ejects the volume and only then sets the mode
 * property. The volume search visits the media nodes in turn and carries the last CD-ROM path from
 * one node to the next in g_szPath, which getMMCVolumePath clears at the start and after the walk.
 * Helper runs are bounded by g_toolTimeoutMs.
 */
#include "DeviceUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "Bundle.h"
#include "DiagnosticLines.h"
#include "CNSLog.h"
#include "HelperProgram.h"
#include "DeviceFolder.h"
#include "Disks.h"
#include "PrivateFolder.h"

namespace {

using platform::Registry;

const char* const kMassStorageDrivers[] = {
    "ZKWMassStorageDriverType05",
    "ZKWMassStorageDriver64",
    "ZKWMassStorageDriver32",
};
const char* const kCardMediaName = "USBModem MMC Storage Media";
const char* const kMassMediaName = "VORANEX Mass Storage Media";
const QString kPlane = QStringLiteral("IOService");

// Registry path of the last CD-ROM media node seen. Per thread: the worker's
// switch and the main thread's sleep handler may search at the same time.
thread_local std::string g_szPath;

std::atomic<int> g_toolTimeoutMs{30000};

// The class must equal a listed driver exactly; a name that merely contains one does not match.
bool isDriverClass(const QString& className)
{
    for (const char* driver : kMassStorageDrivers) {
        if (className == QLatin1String(driver))
            return true;
    }
    return false;
}

QString lastPathComponent(QString path)
{
    // Trailing slashes go first, so "/Volumes/Card//" gives "Card". The size test keeps a lone "/"
    // from being chopped away; it then yields an empty name.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

bool DeviceUtility::getModemDeviceName(QString& modemDeviceName, QString& dataDeviceName)
{
    const QString prefix = QLatin1String(kDataPortPrefix);
    QStringList entries = platform::DeviceFolder::entries();
    if (entries.isEmpty())
        return false;
    QString entry;
    // The first port with the prefix decides; when its final name does not exist, later entries
    // are not tried.
    for (const QString& e : entries) {
        if (e.startsWith(prefix)) {
            entry = e;
            break;
        }
    }
    if (entry.isEmpty())
        return false;
    QString suffix = entry.mid(prefix.size());
    QString portName = prefix + suffix;
    // A suffix of eight characters gets a "1" appended: "ABCDEFGH" becomes "ABCDEFGH1". Other
    // lengths are kept. The composed name may thus differ from the listed entry, which is why its
    // existence is tested below.
    if (suffix.size() == 8)
        portName += QLatin1Char('1');
    CNSLOG(CNSLOG_NORMAL, "data driver find: %s", qPrintable(portName));
    if (!QFileInfo::exists(platform::DeviceFolder::path() + QLatin1Char('/') + portName))
        return false;
    modemDeviceName = QString(QLatin1String(""));
    dataDeviceName = portName;
    return true;
}

int DeviceUtility::switchDiskToUSBModem()
{
    Registry& reg = Registry::instance();
    const QVariantMap properties{{QStringLiteral("USBModemMode"), 1}};
    QList<IONode> services;
    int kr = reg.getMatchingServices(QStringLiteral("IOCompactDiscServices"), services);
    if (kr != Registry::kSuccess) {
        std::fprintf(stderr, "IOServiceGetMatchingServices returned 0x%08x.\n", kr);
        return -1;
    }
    // A failure on one drive skips that drive only, so the count can be lower than the number of
    // drives; 0 means the search worked but nothing was switched.
    int count = 0;
    for (IONode service : services) {
        IONode parent = 0;
        kr = reg.getParentEntry(service, kPlane, parent);
        if (kr != Registry::kSuccess) {
            std::fprintf(stderr, "IORegistryEntryGetParentEntry returned 0x%08x.\n", kr);
            continue;
        }
        if (!isDriverClass(reg.className(parent)))
            continue;

        // Zero-filled because getMMCVolumePath writes to it only when it finds a CD-ROM volume.
        // The card is preferred and the CD-ROM is the fallback; with neither, the name below is
        // empty, so helper and eject are skipped while the driver is still switched.
        char cdrom[1024] = {};
        QString diskPath = getMMCVolumePath(cdrom);
        if (diskPath.isEmpty()) {
            diskPath = QString::fromUtf8(cdrom);
            CNSLOG(CNSLOG_NORMAL, "--------------------strMMCDiskPath = %s", qPrintable(diskPath));
        }
        // The name is the last component whatever the interface language:
        // any other component names a different path.
        QString diskName = lastPathComponent(diskPath).replace(QStringLiteral("%20"), QStringLiteral(" "));
        CNSLOG(CNSLOG_NORMAL, "--------------------strDiskName = %s", qPrintable(diskName));
        if (!diskName.isEmpty()) {
            runNetworkSettingTool(QStringLiteral("-Sync"));
            ejectVolumeOfPath(diskPath);
        }

        // Comes after the eject, so that the eject is asked for while the stick is still in disk
        // mode.
        kr = reg.setProperties(parent, properties);
        if (kr == Registry::kSuccess)
            ++count;
        else
            std::fprintf(stderr, "IORegistryEntrySetCFProperties returned 0x%08x.\n", kr);
    }
    return count;
}

QString DeviceUtility::getMMCVolumePath(char* cdromPath)
{
    // A path left over from an earlier search could mark nodes of this one as CD-ROM.
    g_szPath.clear();
    QList<IONode> media;
    int kr = Registry::instance().getMatchingServices(QStringLiteral("IOMedia"), media);
    if (kr != Registry::kSuccess) {
        std::fprintf(stderr, "IOServiceGetMatchingServices returned 0x%08x.\n", kr);
        return {};
    }
    QString cdPath, cardPath;
    for (IONode node : media) {
        // Starts false for each node and is set only together with a non-empty path, so the second
        // name is tried with it still false.
        bool flag = false;
        QString path = getVolumePathByMatchPIDIndication(QLatin1String(kCardMediaName), node, flag);
        if (path.isEmpty())
            path = getVolumePathByMatchPIDIndication(QLatin1String(kMassMediaName), node, flag);
        if (path.isEmpty())
            continue;
        if (flag)
            cdPath = path; // the last CD-ROM node wins
        else if (cardPath.isEmpty())
            cardPath = path;
    }
    if (!cdPath.isEmpty() && !cardPath.isEmpty())
        NETDECK_DIAGNOSTIC("cdromPath = %s\nsdPath = %s", qPrintable(cdPath), qPrintable(cardPath));
    if (cdromPath != nullptr && !cdPath.isEmpty()) {
        QByteArray utf8 = cdPath.toUtf8();
        // At most 1023 bytes plus the terminator fit the caller's 1024; a longer path is cut.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(utf8.size()), 1023);
        std::memcpy(cdromPath, utf8.constData(), n);
        cdromPath[n] = '\0';
    }
    g_szPath.clear();
    // The card whatever the order of the media nodes; a CD-ROM is never the card.
    return cardPath;
}

QString DeviceUtility::getVolumePathByMatchPIDIndication(const QString& mediaName, IONode node, bool& flagCDROM)
{
    QString registryPath = Registry::instance().path(node, kPlane);
    if (registryPath.isEmpty() || !registryPath.contains(mediaName))
        return {};
    // Noted before the leaf test, because a CD-ROM node may have children. A later leaf whose path
    // contains this one, as "a/cd/b" contains "a/cd", is then taken as part of the CD. This relies
    // on the parent node being visited first.
    if (isCdRomEx(node))
        g_szPath = registryPath.toStdString();
    if (!isLeafNode(node))
        return {};
    char bsdName[512] = {};
    bool haveBsd = getBSDNameFromDeviceRef(node, bsdName);
    if (isCdRom(node))
        return {}; // the raw CD, not a volume
    if (!haveBsd)
        return {};
    QString path = volumePathWithBSDPath(QString::fromLatin1(bsdName));
    if (!path.isEmpty() && !g_szPath.empty() && registryPath.contains(QString::fromStdString(g_szPath)))
        flagCDROM = true;
    return path;
}

bool DeviceUtility::isLeafNode(IONode node)
{
    // A node without the property counts as no leaf, since an invalid variant reads as false.
    return Registry::instance().property(node, QStringLiteral("Leaf")).toBool();
}

// Tests "Type" for a hyphenated mark, while isCdRom tests "Content" for one with an underscore.
// They are not interchangeable: this one makes the search remember a path, the other makes it drop
// the node.
bool DeviceUtility::isCdRomEx(IONode node)
{
    return Registry::instance().property(node, QStringLiteral("Type")).toString().contains(QLatin1String("CD-ROM"));
}

bool DeviceUtility::isCdRom(IONode node)
{
    return Registry::instance().property(node, QStringLiteral("Content")).toString().contains(QLatin1String("CD_ROM"));
}

bool DeviceUtility::getBSDNameFromDeviceRef(IONode node, char* bsdName)
{
    QVariant value = Registry::instance().property(node, QStringLiteral("BSD Name"));
    if (bsdName == nullptr || !value.isValid())
        return false;
    QByteArray name = value.toString().toLatin1();
    QByteArray full = QByteArray("/dev/") + name;
    // The whole name may have 511 bytes so that the terminator, copied by the "+ 1" below, still
    // fits 512; after "/dev/" that leaves 506 for the node's name. "disk2s1" gives "/dev/disk2s1".
    if (name.isEmpty() || full.size() >= 512)
        return false;
    std::memcpy(bsdName, full.constData(), static_cast<std::size_t>(full.size()) + 1);
    return true;
}

QString DeviceUtility::volumePathWithBSDPath(const QString& bsdPath)
{
    return platform::Disks::volumePathWithBSDPath(bsdPath);
}

bool DeviceUtility::ejectDisk(const QString& volumePath)
{
    CNSLOG(CNSLOG_NORMAL, "--------------------strPath = %s", qPrintable(volumePath));
    return platform::Disks::runDiskTool({QStringLiteral("eject"), volumePath}) == 0;
}

QString DeviceUtility::volumeNameForEject(const QString& volumePath)
{
    QString name = lastPathComponent(volumePath).replace(QStringLiteral("%20"), QStringLiteral(" "));
    // Escapes are decoded only when the name is a strictly valid URL: "Card%2D1" becomes "Card-1",
    // while a name with a stray percent sign stays as it is. Decoding comes before the tests below
    // so that an escaped slash, as in "a%2Fb", is refused too.
    QUrl asUrl(name, QUrl::StrictMode);
    if (asUrl.isValid())
        name = QUrl::fromPercentEncoding(name.toUtf8());
    // A name from the stick must stay one folder below "/Volumes".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    return name;
}

bool DeviceUtility::ejectVolumeOfPath(const QString& volumePath)
{
    QString name = volumeNameForEject(volumePath);
    if (name.isEmpty()) {
        // An empty path just means there was nothing to eject, so it is not logged.
        if (!volumePath.isEmpty())
            CNSLOG(CNSLOG_WARNNING, "volume name refused for eject: %s", qPrintable(volumePath));
        return false;
    }
    // Built from the name alone: whatever folder the given path had, the eject goes to a direct
    // child of "/Volumes".
    return ejectDisk(QStringLiteral("/Volumes/") + name);
}

QString DeviceUtility::getUserDataPath()
{
    QString path = QDir::homePath() + QStringLiteral("/Documents/USB Modem User Data");
    platform::makePrivateFolder(path);
    return path;
}

void DeviceUtility::setNetworkSettingTimeoutMs(int ms) { g_toolTimeoutMs = ms; }

int DeviceUtility::runNetworkSettingTool(const QString& argument)
{
    QString program = QDir(platform::Bundle::resourcesPath()).absoluteFilePath(QStringLiteral("ZKWCreateNetworkSetting"));
    CNSLOG(CNSLOG_NORMAL, "444, system param: %s %s\n", qPrintable(program), qPrintable(argument));
    NETDECK_DIAGNOSTIC("444, system param: %s %s", qPrintable(program), qPrintable(argument));
    if (!HelperProgram::isRunnable(program))
        return -1;
    QProcess process;
    process.setProgram(program);
    process.setArguments({argument});
    // The helper's output goes to the application's own channels, and with the null device as
    // input it reads end of file instead of waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that the time-out can end whatever it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(5000)) {
        CNSLOG(CNSLOG_ERROR, "cannot start %s", qPrintable(program));
        return -1;
    }
    // A hung helper must not hold the worker for ever.
    if (!process.waitForFinished(g_toolTimeoutMs)) {
        CNSLOG(CNSLOG_ERROR, "%s %s did not end in time; stopped", qPrintable(program), qPrintable(argument));
        const auto pid = static_cast<pid_t>(process.processId());
        // The pid is 0 when the process no longer runs, and kill with 0 would hit the
        // application's own group. The minus sign addresses the group made by setpgid, whose
        // number is the helper's pid.
        if (pid > 0)
            ::kill(-pid, SIGKILL);
        process.kill();
        // Gives QProcess up to 2 s to collect the killed child before its destructor runs.
        process.waitForFinished(2000);
        return -1;
    }
    // A crash leaves no meaningful exit code, so it is reported like a failed run.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
