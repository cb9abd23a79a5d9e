#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Disk volumes: the volume of a BSD device, and the eject tool.
class Disks {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        // The volume's URL ("file:///Volumes/Name/"), empty when none.
        virtual QString volumeUrl(const QString& bsdPath) = 0;
        // Runs the eject tool with the argument list; its exit status.
        virtual int eject(const QStringList& arguments) = 0;
    };

    // The volume-path URL of the disk behind "/dev/<bsd name>", as a string.
    static QString volumePathWithBSDPath(const QString& bsdPath);
    // The disk tool with an argument list ("eject", path); never a shell. Its exit status.
    static int runDiskTool(const QStringList& arguments);

    static void setBackend(std::shared_ptr<Backend> backend);
    static std::shared_ptr<Backend> backend();
};

} // namespace platform
