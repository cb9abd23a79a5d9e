#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The folder where device nodes appear ("/dev"); the simulated stick
// publishes its port in a folder of its own.
class DeviceFolder {
public:
    static QString path();
    static void setPath(const QString& path);
    // The entries of the folder, sorted by name so every search sees one order.
    static QStringList entries();
};

} // namespace platform
