/*
 * Shows the attached stick in the device registry and answers disk requests for it. Attaching
 * clears the old stick's nodes, installs a listener on the new one and syncs; each later call of
 * that listener syncs again. Sync turns the stick's current mode and volumes into a set of wanted
 * nodes, and the mirror brings the registry into line. A generation counter, raised on each
 * attach, lets callbacks left from an earlier stick recognise that they are out of date.
 */
#include "SimulatedUsb.h"

#include <QUrl>


#include "DeviceFolder.h"
#include "Disks.h"
#include "UsbStick.h"

namespace platform {

class SimulatedUsb::DiskBackend : public Disks::Backend {
public:
    QString volumeUrl(const QString& bsdPath) override
    {
        auto& self = SimulatedUsb::instance();
        std::lock_guard<std::recursive_mutex> lock(self.m_mutex);
        if (self.m_stick == nullptr)
            return {};
        for (const auto& volume : self.m_stick->volumes()) {
            if (QStringLiteral("/dev/") + QString::fromStdString(volume.bsdName) == bsdPath) {
                // The closing slash marks the mount point as a folder, and full encoding escapes
                // spaces: a volume named "My Disk" gives a URL ending in "My%20Disk/".
                QString mount = volumesRoot() + QLatin1Char('/') + QString::fromStdString(volume.name) + QLatin1Char('/');
                return QUrl::fromLocalFile(mount).toString(QUrl::FullyEncoded);
            }
        }
        return {};
    }

    // Returns 0 for success and 1 for failure, and accepts just two arguments: the word "eject"
    // and a path below the volumes root. Closing slashes are cut first, so with the root "/x" the
    // path "/x/CD/" ejects the volume "CD".
    int eject(const QStringList& arguments) override
    {
        if (arguments.size() != 2 || arguments[0] != QLatin1String("eject"))
            return 1;
        QString path = arguments[1];
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        QString prefix = volumesRoot() + QLatin1Char('/');
        if (!path.startsWith(prefix))
            return 1;
        stick::UsbStick* stick;
        {
            auto& self = SimulatedUsb::instance();
            std::lock_guard<std::recursive_mutex> lock(self.m_mutex);
            // Only the pointer is read under the lock; the stick is called after unlocking.
            stick = self.m_stick;
        }
        return stick != nullptr && stick->eject(path.mid(prefix.size()).toStdString()) ? 0 : 1;
    }
};

SimulatedUsb& SimulatedUsb::instance()
{
    static SimulatedUsb* self = new SimulatedUsb();
    return *self;
}

void SimulatedUsb::attach(stick::UsbStick* stick, const QString& deviceFolder)
{
    stick::UsbStick* previous;
    uint64_t generation;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        previous = m_stick;
        m_stick = nullptr;
        // Raised before the old listener is removed, so a call of it already under way on another
        // thread fails its generation check.
        generation = ++m_generation;
    }
    if (previous != nullptr)
        previous->setListener(nullptr);
    // With m_stick null the wanted set is empty, so the old nodes all go. The new stick then gets
    // a new driver node, and with it a setter bound to the new generation.
    sync(); // clears what the previous stick showed
    if (stick == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_stick = stick;
    }
    // The folder and the disk backend are in place before the sync below publishes nodes, so
    // whoever reacts to a new node finds them ready.
    DeviceFolder::setPath(deviceFolder);
    Disks::setBackend(std::make_shared<DiskBackend>());
    stick->setListener([this, generation] {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (generation != m_generation)
                return;
        }
        sync();
    });
    sync();
}

void SimulatedUsb::sync()
{
    // Held for the whole sync, since the mirror leaves it to its owner to serialise calls.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    RegistryMirror::Nodes want;
    stick::UsbStick::Mode mode = m_stick ? m_stick->mode() : stick::UsbStick::Mode::Unplugged;
    if (m_stick != nullptr && mode != stick::UsbStick::Mode::Unplugged) {
        const auto& c = m_stick->config();
        want["usb"] = {"", QStringLiteral("IOUSBDevice"), QString::fromStdString(c.productName),
                       {{QStringLiteral("idVendor"), int(c.vendorId)},
                        {QStringLiteral("idProduct"), int(c.productId)},
                        {QStringLiteral("USB Product Name"), QString::fromStdString(c.productName)},
                        {QStringLiteral("locationID"), 0x14100000}}};
        // In any other plugged mode only the "usb" node is wanted. It is equal in both cases, so a
        // mode switch keeps that service and its id while the driver and media nodes come and go.
        if (mode == stick::UsbStick::Mode::Disk) {
            QString driver = QString::fromStdString(c.driverClass);
            want["driver"] = {"usb", driver, driver, {}};
            want["cd-services"] = {"driver", QStringLiteral("IOCompactDiscServices"),
                                   QStringLiteral("IOCompactDiscServices"), {}};
            // Each volume gives a whole-disk node with a leaf below it. With wholeBsd "disk2" and
            // bsdName "disk2s1", the roles are "media:disk2" and "leaf:disk2s1", and the leaf
            // names the first as its parent.
            for (const auto& v : m_stick->volumes()) {
                std::string whole = "media:" + v.wholeBsd;
                QVariantMap wholeProps{{QStringLiteral("Leaf"), false},
                                       {QStringLiteral("Whole"), true},
                                       {QStringLiteral("BSD Name"), QString::fromStdString(v.wholeBsd)}};
                QVariantMap leafProps{{QStringLiteral("Leaf"), true},
                                      {QStringLiteral("Whole"), false},
                                      {QStringLiteral("BSD Name"), QString::fromStdString(v.bsdName)}};
                if (v.cdrom) {
                    wholeProps[QStringLiteral("Type")] = QStringLiteral("CD-ROM");
                    wholeProps[QStringLiteral("Content")] = QStringLiteral("CD_ROM_Mode_1");
                    leafProps[QStringLiteral("Content")] = QStringLiteral("ISO9660");
                } else {
                    wholeProps[QStringLiteral("Type")] = QStringLiteral("Generic");
                    wholeProps[QStringLiteral("Content")] = QStringLiteral("FDisk_partition_scheme");
                    leafProps[QStringLiteral("Content")] = QStringLiteral("DOS_FAT_32");
                }
                want[whole] = {"driver", QStringLiteral("IOMedia"), QString::fromStdString(v.mediaName), wholeProps};
                want["leaf:" + v.bsdName] = {whole, QStringLiteral("IOMedia"), QString::fromStdString(v.name), leafProps};
            }
        }
    }

    stick::UsbStick* stick = m_stick;
    uint64_t generation = m_generation;
    // The callback runs just for nodes newly added; a driver node that is kept across syncs keeps
    // the setter it already has.
    m_mirror.apply(want, [this, stick, generation](const std::string& role, Registry::ServiceId id) {
        if (role != "driver")
            return;
        // Registry calls this setter without holding its own mutex. That matters because sync
        // locks m_mutex first and the registry second, and the opposite order here could deadlock.
        Registry::instance().setPropertySetter(id, [this, stick, generation](const QVariantMap& props) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                if (generation != m_generation || m_stick != stick)
                    return Registry::kNotFound;
            }
            auto it = props.find(QStringLiteral("USBModemMode"));
            if (it == props.end())
                return Registry::kUnsupported;
            // Called after unlocking. If the stick's listener runs in answer, sync may remove this
            // very driver service, which the copy of the setter held by setProperties outlives.
            return stick->setModemMode(it->toInt()) ? Registry::kSuccess : Registry::kUnsupported;
        });
    });
}

} // namespace platform
