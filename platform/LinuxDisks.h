#pragma once

#include <QList>
#include <QString>

#include "Disks.h"

namespace platform {

// Volumes on Linux: the mount point of a block device from the mount table,
// and the eject through udisks2 (unmount, then eject the drive), falling back
// to the eject tool with an argument list when udisks2 cannot be reached.
class LinuxDisks : public Disks::Backend {
public:
    struct Mount {
        QString source;     // "/dev/sr0"
        QString mountPoint; // "/media/user/Netdeck Modem"
    };

    explicit LinuxDisks(QString mountTable = QStringLiteral("/proc/self/mountinfo"));

    QString volumeUrl(const QString& bsdPath) override;
    // "eject", "/Volumes/<name>": the mounted volume whose folder is that name.
    int eject(const QStringList& arguments) override;

    static QList<Mount> parseMountInfo(const QByteArray& table);

    // The udisks2 road; false when the service cannot be reached or refuses.
    static bool ejectWithUdisks(const QString& device, QString* error);
    // The eject tool; its exit status (127 when it is missing).
    static int ejectWithTool(const QString& device);

private:
    QList<Mount> mounts() const;
    QString m_mountTable;
};

} // namespace platform
