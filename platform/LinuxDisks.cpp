/*
 * Maps block devices to their mounted folders and ejects a volume given by its folder. Both jobs
 * start from the mount table, which is read afresh for each request so that newly plugged or
 * removed media show up. An eject finds the device behind the folder, asks udisks2 over the system
 * bus, and runs the command-line tool if that fails. The calls block until the service or the tool
 * has answered or a time limit passes.
 */
#include "LinuxDisks.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace platform {

namespace {

// Mount-table fields escape blanks, tabs, line breaks and backslashes as octal.
QString unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Three octal digits after a backslash make one byte: "Netdeck\040Modem" has 040, which is
        // 32, a blank. A backslash without a valid number behind it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Decoding waits until the bytes are complete, since one UTF-8 character may span several of
    // them.
    return QString::fromUtf8(out);
}

bool sameDevice(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Resolving symbolic links lets an alias under /dev match the real node. The canonical path of
    // a missing file is empty, so without the check below two missing paths would count as the
    // same device.
    QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

const char* kUdisks = "org.freedesktop.UDisks2";

} // namespace

LinuxDisks::LinuxDisks(QString mountTable) : m_mountTable(std::move(mountTable)) {}

QList<LinuxDisks::Mount> LinuxDisks::parseMountInfo(const QByteArray& table)
{
    QList<Mount> mounts;
    for (const QByteArray& line : table.split('\n')) {
        // Splitting has to come before unescaping, or a blank inside a folder name would shift the
        // fields.
        QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the source is found relative to the dash. In
        // "36 35 8:1 / /mnt rw shared:1 - vfat /dev/sdb1 rw" the dash is field 7 and the source
        // field 9. With no optional field the dash is field 6, the lowest place accepted.
        int separator = fields.indexOf(QByteArray("-"));
        // id parent major:minor root mount-point options [optional...] - type source super-options
        if (fields.size() < 10 || separator < 6 || separator + 2 >= fields.size())
            continue;
        mounts.append(Mount{unescape(fields[separator + 2]), unescape(fields[4])});
    }
    return mounts;
}

QList<LinuxDisks::Mount> LinuxDisks::mounts() const
{
    QFile file(m_mountTable);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(file.readAll());
}

QString LinuxDisks::volumeUrl(const QString& bsdPath)
{
    for (const Mount& mount : mounts()) {
        if (sameDevice(mount.source, bsdPath)) {
            QString folder = mount.mountPoint.endsWith(QLatin1Char('/')) ? mount.mountPoint
                                                                         : mount.mountPoint + QLatin1Char('/');
            return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
        }
    }
    return {};
}

// Returns 0 on success and 1 for wrong arguments or an unknown volume; otherwise the result of the
// tool is passed on.
int LinuxDisks::eject(const QStringList& arguments)
{
    if (arguments.size() != 2 || arguments[0] != QLatin1String("eject"))
        return 1;
    QString path = arguments[1];
    // Mount points carry no closing slash, so it is cut off before comparing; a lone "/" survives.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString prefix = QStringLiteral("/Volumes/");
    QString name = path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
    QString device;
    for (const Mount& mount : mounts()) {
        // Matches either the exact mount point or, for "/Volumes/Netdeck Modem", a folder of that
        // last name anywhere, such as "/media/user/Netdeck Modem". The first match in the table is
        // taken.
        if (mount.mountPoint == path || (!name.isEmpty() && QFileInfo(mount.mountPoint).fileName() == name)) {
            device = mount.source;
            break;
        }
    }
    // Stops an empty device, when nothing matched, and sources that are no device node, such as
    // tmpfs.
    if (!device.startsWith(QLatin1String("/dev/")))
        return 1;
    QString error;
    if (ejectWithUdisks(device, &error))
        return 0;
    std::fprintf(stderr, "netdeck: udisks2 did not eject %s (%s); trying the eject tool\n", qPrintable(device),
                 qPrintable(error));
    // The tool gets the device rather than the folder, so it can still work if udisks2 unmounted
    // the volume and only then failed.
    return ejectWithTool(device);
}

// error must not be null: each failing branch writes through it.
bool LinuxDisks::ejectWithUdisks(const QString& device, QString* error)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        *error = QStringLiteral("no system bus");
        return false;
    }
    QDBusInterface manager(QString::fromLatin1(kUdisks), QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                           QStringLiteral("org.freedesktop.UDisks2.Manager"), bus);
    QDBusReply<QList<QDBusObjectPath>> resolved =
        manager.call(QStringLiteral("ResolveDevice"), QVariantMap{{QStringLiteral("path"), device}}, QVariantMap{});
    if (!resolved.isValid() || resolved.value().isEmpty()) {
        *error = resolved.error().message();
        return false;
    }
    QString block = resolved.value().first().path();
    QDBusInterface filesystem(QString::fromLatin1(kUdisks), block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                              bus);
    // The file system has to be released before the drive can eject. NotMounted is accepted
    // because the goal of this step is then already met.
    QDBusMessage unmounted = filesystem.call(QStringLiteral("Unmount"), QVariantMap{});
    if (unmounted.type() == QDBusMessage::ErrorMessage &&
        unmounted.errorName() != QLatin1String("org.freedesktop.UDisks2.Error.NotMounted")) {
        *error = unmounted.errorMessage();
        return false;
    }
    QDBusInterface blockInterface(QString::fromLatin1(kUdisks), block, QStringLiteral("org.freedesktop.UDisks2.Block"),
                                  bus);
    QString drive = blockInterface.property("Drive").value<QDBusObjectPath>().path();
    // udisks2 gives "/" as the drive of a block device that has none, and a failed property read
    // gives an empty path.
    if (drive.isEmpty() || drive == QLatin1String("/")) {
        *error = QStringLiteral("no drive");
        return false;
    }
    QDBusInterface driveInterface(QString::fromLatin1(kUdisks), drive, QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                  bus);
    QDBusMessage ejected = driveInterface.call(QStringLiteral("Eject"), QVariantMap{});
    if (ejected.type() == QDBusMessage::ErrorMessage) {
        *error = ejected.errorMessage();
        return false;
    }
    return true;
}

int LinuxDisks::ejectWithTool(const QString& device)
{
    QString tool = QStandardPaths::findExecutable(QStringLiteral("eject"));
    // The second search covers a PATH that lacks the usual system folders.
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("eject"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (tool.isEmpty())
        return 127;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The device is passed as one argument with no shell between, so its characters are not
    // interpreted.
    process.start(tool, {device});
    if (!process.waitForStarted(5000))
        return 127;
    if (!process.waitForFinished(30000)) {
        // After 30 seconds the tool is killed, and the short wait lets the process end before the
        // QProcess object is destroyed.
        process.kill();
        process.waitForFinished(1000);
        return 1;
    }
    // The exit code has no meaning after a crash, so that case reports 1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

} // namespace platform
