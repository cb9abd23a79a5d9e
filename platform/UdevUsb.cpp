/*
 * Watches USB through udev and shows known sticks to the rest of the program as registry nodes,
 * network interfaces and a link to the AT port. start() installs the backends, scans once and
 * starts a monitor thread, whose events lead through rescan() to sync(); that rebuilds the whole
 * picture instead of applying single events. A stick with its AT port counts as a modem, otherwise
 * as a disk whose driver node takes the request that runs switchToModem(). The recursive m_mutex
 * guards the shared state. stop() ends the thread before it takes that state down.
 */
#include "UdevUsb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <libudev.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "DeviceFolder.h"
#include "Disks.h"
#include "EcmClient.h"
#include "InterfaceCounters.h"
#include "LinuxDisks.h"

namespace platform {

namespace {

constexpr const char* kCdromMediaName = "VORANEX Mass Storage Media";
constexpr const char* kCardMediaName = "USBModem MMC Storage Media";

QString text(const char* value) { return value == nullptr ? QString() : QString::fromUtf8(value); }

// Reads sysfs numbers written in hexadecimal without a prefix, such as "08" or "1a2b". A null
// value leaves out untouched and a bad one sets it to 0, so callers must look at the result first.
bool hexValue(const char* value, uint& out)
{
    if (value == nullptr)
        return false;
    bool ok = false;
    out = QString::fromLatin1(value).trimmed().toUInt(&ok, 16);
    return ok;
}

// An unreadable file gives an empty string, which the callers' number conversions turn into 0; an
// interface that has just gone reads as zero counters.
QString readSysfs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// The stick's network interface as the ECM driver's user client sees it.
class SysfsEcmDevice : public EcmDevice {
public:
    explicit SysfsEcmDevice(QString syspath) : m_syspath(std::move(syspath)) {}

    int openUserClient(uint32_t type) override
    {
        if (type != 0)
            return EcmClient::kBadArgument;
        if (!QFileInfo::exists(m_syspath))
            return EcmClient::kNoDevice;
        m_open = true;
        return EcmClient::kSuccess;
    }
    void closeUserClient() override { m_open = false; }

    // outputSize comes in as the room in output and goes out as the bytes written: 2 for the link,
    // 8 for the packet counters, 4 for the packet size. Too little room is a bad argument, and
    // outputSize then keeps its value.
    int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                   std::size_t& outputSize) override
    {
        if (!m_open)
            return EcmClient::kNotOpen;
        if (input == nullptr || inputSize != EcmClient::kInputSize || output == nullptr)
            return EcmClient::kBadArgument;
        if (!QFileInfo::exists(m_syspath))
            return EcmClient::kNoDevice;
        switch (selector) {
        case EcmClient::kLinkStatus: {
            if (outputSize < 2)
                return EcmClient::kBadArgument;
            // "carrier" cannot be read while the interface is down.
            uint16_t up = readSysfs(m_syspath + QStringLiteral("/carrier")) == QLatin1String("1") ? 1 : 0;
            std::memcpy(output, &up, sizeof up);
            outputSize = sizeof up;
            return EcmClient::kSuccess;
        }
        case EcmClient::kPacketCounters: {
            if (outputSize < 8)
                return EcmClient::kBadArgument;
            // The driver's counters are 32 bits and wrap.
            uint32_t counters[2] = {
                static_cast<uint32_t>(readSysfs(m_syspath + QStringLiteral("/statistics/rx_packets")).toULongLong()),
                static_cast<uint32_t>(readSysfs(m_syspath + QStringLiteral("/statistics/tx_packets")).toULongLong())};
            // Received first, then sent. The casts keep the low 32 bits: 4294967301 packets in
            // sysfs are passed on as 5.
            std::memcpy(output, counters, sizeof counters);
            outputSize = sizeof counters;
            return EcmClient::kSuccess;
        }
        case EcmClient::kPacketSize: {
            if (outputSize < 4)
                return EcmClient::kBadArgument;
            uint32_t mtu = readSysfs(m_syspath + QStringLiteral("/mtu")).toUInt();
            std::memcpy(output, &mtu, sizeof mtu);
            outputSize = sizeof mtu;
            return EcmClient::kSuccess;
        }
        default:
            return EcmClient::kUnsupported;
        }
    }

private:
    QString m_syspath;
    bool m_open = false;
};

// The byte counters of the stick's own network interfaces only: the
// traffic of the computer's other interfaces is not the stick's.
class StickInterfaceCounters : public InterfaceCounters {
public:
    using Interfaces = std::function<std::map<QString, QString>()>;
    explicit StickInterfaceCounters(Interfaces interfaces) : m_interfaces(std::move(interfaces)) {}

    // m_interfaces() returns a copy, so the files are read without holding the lock that guards
    // the original. Having no interfaces is a success with an empty list.
    bool read(std::vector<InterfaceBytes>& interfaces, int& /*error*/) override
    {
        interfaces.clear();
        for (const auto& [syspath, name] : m_interfaces()) {
            InterfaceBytes entry;
            entry.name = name.toStdString();
            entry.inBytes = readSysfs(syspath + QStringLiteral("/statistics/rx_bytes")).toULongLong();
            entry.outBytes = readSysfs(syspath + QStringLiteral("/statistics/tx_bytes")).toULongLong();
            interfaces.push_back(std::move(entry));
        }
        return true;
    }

private:
    Interfaces m_interfaces;
};

// One disk or partition below the stick. A partition names its disk in parentDisk, which is how
// addDiskNodes() puts the two together.
struct BlockDevice {
    QString sysname;
    QString parentDisk; // partitions only
    bool disk = false;
    bool cdrom = false;
    QString fsType;
    QString label;
};

struct StickView {
    QString syspath;
    KnownStick known;
    QString product;
    uint busnum = 0;
    // The system gives a new number at each plug, so together with syspath it tells one plug from
    // the next.
    uint devnum = 0;
    uint32_t location = 0;
    bool massStorage = false;
    // Filled from the tty of the known AT interface or from the port named by hand; sync() takes a
    // non-empty value as modem mode.
    QString atPort;
    QList<BlockDevice> blocks;
    std::map<QString, QString> nets;
};

// Like the platform's location identifiers: the bus in the top byte, then
// one nibble per hub port ("1-2.3" → 0x01230000).
uint32_t locationOf(uint busnum, const QString& sysname)
{
    // For "1-2.3" the bus gives 0x01000000, port 2 at shift 20 adds 0x00200000 and port 3 at shift
    // 16 adds 0x00030000. A name without a dash, such as a root hub's, keeps the bus byte alone.
    uint32_t location = (busnum & 0xff) << 24;
    QString ports = sysname.section(QLatin1Char('-'), 1);
    int shift = 20;
    for (const QString& port : ports.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // Shifts 20 down to 0 hold six hub levels; a deeper one would have no bits left.
        if (shift < 0)
            break;
        location |= (port.toUInt() & 0xf) << shift;
        shift -= 4;
    }
    return location;
}

void readChildren(udev* context, udev_device* usb, StickView& view)
{
    udev_enumerate* children = udev_enumerate_new(context);
    udev_enumerate_add_match_parent(children, usb);
    udev_enumerate_scan_devices(children);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(children))
    {
        // A device can vanish between the scan and this call; it is then left out.
        udev_device* child = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (child == nullptr)
            continue;
        QString subsystem = text(udev_device_get_subsystem(child));
        QString devtype = text(udev_device_get_devtype(child));
        if (subsystem == QLatin1String("usb") && devtype == QLatin1String("usb_interface")) {
            uint cls = 0;
            if (hexValue(udev_device_get_sysattr_value(child, "bInterfaceClass"), cls) && cls == 0x08)
                view.massStorage = true;
        } else if (subsystem == QLatin1String("tty")) {
            uint number = 0;
            bool known = false;
            // The parent belongs to child and must not be released on its own; it stays valid
            // until child is released.
            udev_device* intf = udev_device_get_parent_with_subsystem_devtype(child, "usb", "usb_interface");
            if (intf != nullptr)
                known = hexValue(udev_device_get_sysattr_value(intf, "bInterfaceNumber"), number);
            if (!known)
                known = hexValue(udev_device_get_property_value(child, "ID_USB_INTERFACE_NUM"), number);
            QString node = text(udev_device_get_devnode(child));
            // The first matching port is kept. With atInterface at -1 no tty matches, which sync()
            // uses for a port named by hand.
            if (known && int(number) == view.known.atInterface && !node.isEmpty() && view.atPort.isEmpty())
                view.atPort = node;
        } else if (subsystem == QLatin1String("block")) {
            BlockDevice block;
            block.sysname = text(udev_device_get_sysname(child));
            block.disk = devtype == QLatin1String("disk");
            block.cdrom = text(udev_device_get_property_value(child, "ID_CDROM")) == QLatin1String("1");
            block.fsType = text(udev_device_get_property_value(child, "ID_FS_TYPE"));
            block.label = text(udev_device_get_property_value(child, "ID_FS_LABEL"));
            if (!block.disk) {
                udev_device* parent = udev_device_get_parent_with_subsystem_devtype(child, "block", "disk");
                block.parentDisk = parent != nullptr ? text(udev_device_get_sysname(parent)) : QString();
            }
            view.blocks.append(block);
        } else if (subsystem == QLatin1String("net")) {
            view.nets[text(udev_device_get_syspath(child))] = text(udev_device_get_sysname(child));
        }
        udev_device_unref(child);
    }
    udev_enumerate_unref(children);
}

// Adds two levels under the driver node: a whole medium for each disk, and below it a leaf for
// each partition or, without partitions, for the disk itself. sdb with a partition sdb1 gives
// media:sdb and leaf:sdb1; sr0 alone gives media:sr0 and leaf:sr0.
void addDiskNodes(const StickView& view, const std::string& driverRole, RegistryMirror::Nodes& want)
{
    for (const BlockDevice& disk : view.blocks) {
        if (!disk.disk)
            continue;
        std::string whole = "media:" + disk.sysname.toStdString();
        QVariantMap wholeProps{{QStringLiteral("Leaf"), false},
                               {QStringLiteral("Whole"), true},
                               {QStringLiteral("BSD Name"), disk.sysname},
                               {QStringLiteral("Type"), disk.cdrom ? QStringLiteral("CD-ROM") : QStringLiteral("Generic")},
                               {QStringLiteral("Content"), disk.cdrom ? QStringLiteral("CD_ROM_Mode_1")
                                                                      : QStringLiteral("FDisk_partition_scheme")}};
        want[whole] = {driverRole, QStringLiteral("IOMedia"),
                       QString::fromLatin1(disk.cdrom ? kCdromMediaName : kCardMediaName), wholeProps};
        QList<BlockDevice> leaves;
        for (const BlockDevice& part : view.blocks) {
            if (!part.disk && part.parentDisk == disk.sysname)
                leaves.append(part);
        }
        // A disc or an unpartitioned card carries its file system itself.
        if (leaves.isEmpty())
            leaves.append(disk);
        for (const BlockDevice& leaf : leaves) {
            QVariantMap leafProps{{QStringLiteral("Leaf"), true},
                                  {QStringLiteral("Whole"), false},
                                  {QStringLiteral("BSD Name"), leaf.sysname},
                                  {QStringLiteral("Content"), leaf.fsType.toUpper()}};
            // The separate prefix lets a disk that is its own leaf have both nodes. A leaf without
            // a label goes by its device name.
            want["leaf:" + leaf.sysname.toStdString()] = {
                whole, QStringLiteral("IOMedia"), leaf.label.isEmpty() ? leaf.sysname : leaf.label, leafProps};
        }
    }
}

// The tty device behind a port path: by its device number, else by its node.
udev_device* findTty(udev* context, const QString& port)
{
    // stat() follows links, so a link to /dev/ttyUSB2 still gives that device's own number, 188:2,
    // in the form of the sysfs dev attribute.
    struct stat info {};
    QString number;
    if (::stat(QFile::encodeName(port).constData(), &info) == 0 && S_ISCHR(info.st_mode))
        number = QStringLiteral("%1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    QString node = QFileInfo(port).canonicalFilePath();
    udev_enumerate* ttys = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(ttys, "tty");
    udev_enumerate_scan_devices(ttys);
    udev_device* found = nullptr;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(ttys))
    {
        udev_device* tty = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (tty == nullptr)
            continue;
        bool same = (!number.isEmpty() && text(udev_device_get_sysattr_value(tty, "dev")) == number) ||
                    (!node.isEmpty() && text(udev_device_get_devnode(tty)) == node);
        if (same && found == nullptr) {
            // The match keeps its reference, which the caller must release; the other devices are
            // released in the loop.
            found = tty;
            continue;
        }
        udev_device_unref(tty);
    }
    udev_enumerate_unref(ttys);
    return found;
}

} // namespace

UdevUsb& UdevUsb::instance()
{
    // Made on first use and never destroyed, so callbacks that hold this pointer stay valid until
    // the process ends.
    static UdevUsb* self = new UdevUsb();
    return *self;
}

QString UdevUsb::modeSwitchTool()
{
    const QString name = QStringLiteral("usb_modeswitch");
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
}

// Gives 0 when the path can be read and written, else errno. Callers act on permission errors only
// and go on after others.
int UdevUsb::portAccessError(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 ? 0 : errno;
}

bool UdevUsb::running() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_udev != nullptr;
}

QString UdevUsb::deviceFolder() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_folder;
}

void UdevUsb::setProblemHandler(ProblemHandler handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_problemHandler = std::move(handler);
}

// Tells a problem on stderr and through the handler, which runs on the calling thread. m_reported
// remembers each pair of problem and detail until stop(); with once set, a pair already there is
// dropped.
void UdevUsb::report(Problem problem, const QString& detail, bool once)
{
    ProblemHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_reported.insert({int(problem), detail}).second && once)
            return;
        handler = m_problemHandler;
    }
    if (problem == Problem::ModeSwitchDenied)
        std::fprintf(stderr, "netdeck: the mode switch needs the system's rights: install the udev rule 90-netdeck.rules\n");
    else
        std::fprintf(stderr, "netdeck: %s\n", qPrintable(detail));
    if (handler)
        handler(problem, detail);
}

// Takes effect only while stopped: a second call returns true and ignores its options. False means
// that the folder or udev could not be had; a missing monitor only costs the live updates.
bool UdevUsb::start(const Options& options)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_udev != nullptr)
        return true;
    m_options = options;
    m_sticks = options.sticks.isEmpty() ? KnownSticks::all() : options.sticks;
    m_folder = options.deviceFolder;
    if (m_folder.isEmpty()) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        m_folder = runtime + QStringLiteral("/netdeck-devices");
    }
    if (!QDir().mkpath(m_folder) ||
        !QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "netdeck: cannot make the device folder %s\n", qPrintable(m_folder));
        return false;
    }
    m_udev = udev_new();
    if (m_udev == nullptr) {
        std::fprintf(stderr, "netdeck: udev is not available\n");
        return false;
    }
    // The "udev" source sends events after the rules have run, so nodes, permissions and
    // properties are there when sync() looks. Receiving starts before the first scan: a change
    // during that scan waits in the socket and is read later.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor != nullptr) {
        for (const char* subsystem : {"usb", "tty", "block", "net"})
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, subsystem, nullptr);
        if (udev_monitor_enable_receiving(m_monitor) < 0) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    if (m_monitor == nullptr)
        std::fprintf(stderr, "netdeck: no udev monitor; a removed stick is not noticed\n");

    m_mirror = std::make_unique<RegistryMirror>(QStringLiteral("Netdeck"));
    DeviceFolder::setPath(m_folder);
    Disks::setBackend(std::make_shared<LinuxDisks>());
    // Each request makes new devices from the interfaces of the last scan. The lambda runs later,
    // outside start(), so it takes the lock itself.
    EcmClient::setProvider([this] {
        std::vector<std::shared_ptr<EcmDevice>> devices;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const auto& [syspath, name] : m_netInterfaces)
            devices.push_back(std::make_shared<SysfsEcmDevice>(syspath));
        return devices;
    });
    InterfaceCounters::install(std::make_shared<StickInterfaceCounters>([this] {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_netInterfaces;
    }));
    sync();

    if (m_monitor != nullptr) {
        m_thread = new QThread();
        m_thread->setObjectName(QStringLiteral("udev monitor"));
        m_watcher = new QObject();
        m_watcher->moveToThread(m_thread);
        udev_monitor* monitor = m_monitor;
        // The notifier must be made in the thread that serves it. The call is queued before the
        // thread starts and runs once its event loop does.
        QMetaObject::invokeMethod(
            m_watcher,
            [this, monitor] {
                auto* notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, m_watcher);
                QObject::connect(notifier, &QSocketNotifier::activated, m_watcher, [this, monitor] {
                    // Every pending event, then one look at the whole picture.
                    while (udev_device* device = udev_monitor_receive_device(monitor))
                        udev_device_unref(device);
                    rescan();
                });
            },
            Qt::QueuedConnection);
        m_thread->start();
    }
    return true;
}

// Must not be called by a holder of m_mutex or from the monitor thread, which would wait for
// itself; a problem handler can run on that thread, so it must not call this either. A call while
// stopped changes nothing.
void UdevUsb::stop()
{
    QThread* thread;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The pointer is taken under the lock but waited for without it: the thread may be in
        // rescan(), which needs the lock to finish.
        thread = m_thread;
        m_thread = nullptr;
    }
    if (thread != nullptr) {
        thread->quit();
        thread->wait();
        delete m_watcher; // its notifier with it
        m_watcher = nullptr;
        delete thread;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_udev == nullptr)
        return;
    EcmClient::setProvider(nullptr);
    m_mirror->apply({});
    m_mirror.reset();
    QFile::remove(m_folder + QLatin1Char('/') + portName());
    m_netInterfaces.clear();
    // With these records gone, a new start() gives every stick its full tries again and lets every
    // problem be told again.
    m_switchPlugs.clear();
    m_reported.clear();
    InterfaceCounters::install(nullptr);
    // The notifier watched this monitor's descriptor, so the monitor can go only after the thread
    // has ended.
    if (m_monitor != nullptr)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    udev_unref(m_udev);
    m_udev = nullptr;
}

void UdevUsb::rescan()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_udev != nullptr)
        sync();
}

// The caller holds m_mutex and has checked m_udev. This finds the sticks, works out the nodes,
// interfaces and port they should show, and hands the result over as a whole, so it does not
// matter which event led here or how many came.
void UdevUsb::sync()
{
    std::vector<StickView> sticks;
    udev_enumerate* devices = udev_enumerate_new(m_udev);
    udev_enumerate_add_match_subsystem(devices, "usb");
    udev_enumerate_add_match_property(devices, "DEVTYPE", "usb_device");
    udev_enumerate_scan_devices(devices);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(devices))
    {
        udev_device* usb = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (usb == nullptr)
            continue;
        uint vendor = 0, product = 0;
        if (hexValue(udev_device_get_sysattr_value(usb, "idVendor"), vendor) &&
            hexValue(udev_device_get_sysattr_value(usb, "idProduct"), product)) {
            if (auto known = KnownSticks::find(m_sticks, uint16_t(vendor), uint16_t(product))) {
                StickView view;
                view.syspath = text(udev_device_get_syspath(usb));
                view.known = *known;
                view.product = text(udev_device_get_sysattr_value(usb, "product"));
                if (view.product.isEmpty())
                    view.product = known->name;
                view.busnum = text(udev_device_get_sysattr_value(usb, "busnum")).toUInt();
                view.devnum = text(udev_device_get_sysattr_value(usb, "devnum")).toUInt();
                view.location = locationOf(view.busnum, text(udev_device_get_sysname(usb)));
                readChildren(m_udev, usb, view);
                sticks.push_back(std::move(view));
            }
        }
        udev_device_unref(usb);
    }
    udev_enumerate_unref(devices);

    // A port named by hand: its USB device, when it has one, is watched for
    // removal like a known stick, under the identifiers the watch follows.
    QString portDevice; // the USB device of that port
    if (!m_options.port.isEmpty() && !m_sticks.isEmpty()) {
        if (udev_device* tty = findTty(m_udev, m_options.port)) {
            // usb belongs to tty, so all reading of it, readChildren() included, must come before
            // tty is released. A port that is not on USB gives null and an empty path.
            udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
            QString syspath = usb != nullptr ? text(udev_device_get_syspath(usb)) : QString();
            portDevice = syspath;
            bool shown = false;
            for (const StickView& view : sticks)
                shown = shown || view.syspath == syspath;
            if (!syspath.isEmpty() && !shown) {
                StickView view;
                view.syspath = syspath;
                view.known = m_sticks.first();
                view.known.atInterface = -1; // the port is the one named
                readChildren(m_udev, usb, view);
                view.product = text(udev_device_get_sysattr_value(usb, "product"));
                view.busnum = text(udev_device_get_sysattr_value(usb, "busnum")).toUInt();
                view.location = locationOf(view.busnum, text(udev_device_get_sysname(usb)));
                view.atPort = m_options.port;
                sticks.push_back(std::move(view));
            }
            udev_device_unref(tty);
        }
    }

    // A stick that went (or came back under a new device number) starts afresh.
    std::set<QString> plugged;
    // The key is syspath and device number, the same as in switchToModem(). A stick at 1-2#7 that
    // is plugged in again becomes 1-2#8, so its old record goes and its tries start from zero.
    for (const StickView& view : sticks)
        plugged.insert(view.syspath + QLatin1Char('#') + QString::number(view.devnum));
    for (auto it = m_switchPlugs.begin(); it != m_switchPlugs.end();)
        it = plugged.count(it->first) != 0 ? std::next(it) : m_switchPlugs.erase(it);

    // Each role names a node by its kind and its place in the system, so it stays the same from
    // scan to scan. The first value of a node is the role of its parent, empty at the top.
    RegistryMirror::Nodes want;
    QString atPort;
    std::map<QString, QString> nets;
    for (const StickView& view : sticks) {
        std::string usbRole = "usb:" + view.syspath.toStdString();
        // The identifiers the system knows the stick by, whatever mode it shows.
        want[usbRole] = {"", QStringLiteral("IOUSBDevice"), view.product,
                         {{QStringLiteral("idVendor"), int(view.known.vendor)},
                          {QStringLiteral("idProduct"), int(view.known.product)},
                          {QStringLiteral("USB Product Name"), view.product},
                          {QStringLiteral("locationID"), qint64(view.location)}}};
        // The AT port decides. A stick that shows its port and mass storage at once counts as a
        // modem and gets no disk nodes.
        bool modem = !view.atPort.isEmpty();
        if (modem) {
            // With several modems the first one found gives the port, while the interfaces of all
            // are collected unless a port was named.
            if (atPort.isEmpty())
                atPort = view.atPort;
            // With a port named by hand, only its own device's interface is the stick's.
            if (m_options.port.isEmpty() || view.syspath == portDevice)
                nets.insert(view.nets.begin(), view.nets.end());
        } else if (view.massStorage && !view.known.massStorageDriver.isEmpty()) {
            std::string driverRole = "driver:" + view.syspath.toStdString();
            want[driverRole] = {usbRole, view.known.massStorageDriver, view.known.massStorageDriver,
                                {{QStringLiteral("syspath"), view.syspath}}};
            want["cd:" + view.syspath.toStdString()] = {driverRole, QStringLiteral("IOCompactDiscServices"),
                                                        QStringLiteral("IOCompactDiscServices"), {}};
            addDiskNodes(view, driverRole, want);
        }
    }
    m_netInterfaces = nets;
    m_mirror->apply(want, [this](const std::string& role, Registry::ServiceId id) {
        if (role.rfind("driver:", 0) != 0)
            return;
        QString syspath = QString::fromStdString(role.substr(7));
        // The setter captures the path by value because the views end with this scan. Setting
        // USBModemMode to 1 runs the mode switch and holds the caller until the tool ends; other
        // requests are unsupported.
        Registry::instance().setPropertySetter(id, [this, syspath](const QVariantMap& properties) {
            auto it = properties.find(QStringLiteral("USBModemMode"));
            if (it == properties.end() || it->toInt() != 1)
                return Registry::kUnsupported;
            return switchToModem(syspath);
        });
    });
    // Called even without a stick: an empty target takes the old link away.
    publishPort(m_options.port.isEmpty() ? atPort : m_options.port);
}

// Keeps one link in the device folder pointing at the target, or none when the target is empty,
// gone or not permitted. The caller holds m_mutex.
void UdevUsb::publishPort(const QString& target)
{
    const QString link = m_folder + QLatin1Char('/') + portName();
    QFileInfo current(link);
    bool usable = !target.isEmpty() && QFileInfo::exists(target);
    if (usable) {
        int error = m_options.accessCheck ? m_options.accessCheck(target) : portAccessError(target);
        // Only missing permission stops the link; another error is left for whoever opens the
        // port.
        if (error == EACCES || error == EPERM) {
            report(Problem::PortPermission, target);
            usable = false;
        }
    }
    if (!usable) {
        if (current.isSymLink())
            QFile::remove(link);
        return;
    }
    if (current.isSymLink() && current.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        return;
    // A new link takes the old one's place in one step.
    const QString temporary = link + QStringLiteral(".new");
    // A leftover from an interrupted run would make symlink() fail.
    QFile::remove(temporary);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(temporary).constData()) != 0 ||
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData()) != 0) {
        std::fprintf(stderr, "netdeck: cannot publish the port %s: %s\n", qPrintable(target), std::strerror(errno));
        QFile::remove(temporary);
    }
}

// Milliseconds for the grace, pause and settling times. The clock option replaces the timer, which
// is monotonic and starts at the first call, so only differences mean something.
qint64 UdevUsb::now() const
{
    if (m_options.clock)
        return m_options.clock();
    static QElapsedTimer* started = [] {
        auto* timer = new QElapsedTimer();
        timer->start();
        return timer;
    }();
    return started->elapsed();
}

// True only for a tool that started within 5 seconds, ended within the next 30, and exited
// normally with code 0. output gets both its streams, also after a failure.
bool UdevUsb::runModeSwitch(const QString& tool, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(tool, arguments);
    bool finished = process.waitForStarted(5000) && process.waitForFinished(30000);
    output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs the tool at most kSwitchTries times per plug and answers without a run in between. Success
// means that the tool exited with 0; the new mode shows later, when a scan finds the AT port.
// Unsupported covers waiting, giving up and a failed run; not found means that the stick is gone
// or not in the list.
int UdevUsb::switchToModem(const QString& syspath)
{
    KnownStick known;
    uint bus = 0, device = 0, vendor = 0, product = 0;
    QString node;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_udev == nullptr)
            return Registry::kNotFound;
        udev_device* usb = udev_device_new_from_syspath(m_udev, QFile::encodeName(syspath).constData());
        if (usb == nullptr)
            return Registry::kNotFound;
        bus = text(udev_device_get_sysattr_value(usb, "busnum")).toUInt();
        device = text(udev_device_get_sysattr_value(usb, "devnum")).toUInt();
        node = text(udev_device_get_devnode(usb));
        // Bus 1 and device 7 give /dev/bus/usb/001/007.
        if (node.isEmpty() && bus != 0 && device != 0)
            node = QStringLiteral("/dev/bus/usb/%1/%2").arg(bus, 3, 10, QLatin1Char('0')).arg(device, 3, 10, QLatin1Char('0'));
        bool ok = hexValue(udev_device_get_sysattr_value(usb, "idVendor"), vendor) &&
                  hexValue(udev_device_get_sysattr_value(usb, "idProduct"), product);
        udev_device_unref(usb);
        auto found = ok ? KnownSticks::find(m_sticks, uint16_t(vendor), uint16_t(product)) : std::nullopt;
        if (!found)
            return Registry::kNotFound;
        known = *found;
    }
    QString tool;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        tool = m_options.modeSwitchTool.isEmpty() ? modeSwitchTool() : m_options.modeSwitchTool;
    }
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable()) {
        report(Problem::ModeSwitchMissing, QStringLiteral("usb_modeswitch"));
        return Registry::kUnsupported;
    }

    // The discovery asks again and again while the stick stays in disk
    // mode; each plug gets a few runs with a growing pause, then one word to
    // the user and no more.
    const QString key = syspath + QLatin1Char('#') + QString::number(device);
    const qint64 at = now();
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    auto [it, fresh] = m_switchPlugs.try_emplace(key);
    SwitchPlug& plug = it->second;
    // The grace period counts from the first request for this plug, not from the plugging in.
    if (fresh)
        plug.firstSeen = at;
    // Set together with the final word to the user; this plug is then left alone until it is
    // pulled out or stop() clears the records.
    if (plug.done)
        return Registry::kUnsupported;
    // What the user must install is told once in all; the rest once per plug.
    auto finish = [&](Problem problem, const QString& detail) {
        plug.done = true;
        lock.unlock();
        report(problem, detail, problem == Problem::ModeSwitchDenied);
        return Registry::kUnsupported;
    };
    if (!node.isEmpty()) {
        // A refused node costs no try: within the grace period the answer is just unsupported, and
        // after it the plug is closed without running the tool.
        int error = m_options.accessCheck ? m_options.accessCheck(node) : portAccessError(node);
        if (error == EACCES || error == EPERM) {
            // The system's own rule may still switch it.
            if (at - plug.firstSeen < kSystemSwitchGraceMs)
                return Registry::kUnsupported;
            return finish(Problem::ModeSwitchDenied, QString());
        }
    }
    if (plug.runs >= kSwitchTries) {
        if (plug.lastFailed)
            return finish(Problem::ModeSwitchFailed, plug.lastOutput);
        // The last run worked, yet the stick is still in disk mode.
        if (at - plug.lastRun < kSwitchSettleMs)
            return Registry::kUnsupported;
        // Reached when the last run succeeded but requests still come for the same plug after the
        // settling time; the detail is the number of runs.
        return finish(Problem::ModeSwitchNoEffect, QString::number(plug.runs));
    }
    // The first run starts at once; after one run kSwitchPauseMs[1] must have passed, after two
    // kSwitchPauseMs[2]. The index stays below kSwitchTries because of the test above.
    if (plug.runs > 0 && at - plug.lastRun < kSwitchPauseMs[plug.runs])
        return Registry::kUnsupported;
    // Counted before the lock opens, so a request that arrives during the run already sees it.
    plug.runs += 1;
    plug.lastRun = at;
    lock.unlock();

    // Four digits filled with zeros: vendor 0xa1b becomes 0x0a1b.
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("0x%1").arg(vendor, 4, 16, QLatin1Char('0')),
                          QStringLiteral("-p"), QStringLiteral("0x%1").arg(product, 4, 16, QLatin1Char('0'))};
    // Bus and device number pick this one stick when two of the same model are plugged in.
    if (bus != 0 && device != 0)
        arguments << QStringLiteral("-b") << QString::number(bus) << QStringLiteral("-g") << QString::number(device);
    arguments << known.modeSwitch;
    QString output;
    // Runs without the lock, since it can take more than half a minute and the monitor's scans
    // need the lock to notice the stick changing.
    const bool ok = runModeSwitch(tool, arguments, output);

    lock.lock();
    // The stick may have gone meanwhile, and its record with it.
    auto after = m_switchPlugs.find(key);
    if (after == m_switchPlugs.end())
        return ok ? Registry::kSuccess : Registry::kUnsupported;
    // plug may refer to an erased record by now, so only this new reference is used.
    SwitchPlug& ran = after->second;
    ran.lastFailed = !ok;
    ran.lastOutput = output.isEmpty() ? tool : output;
    if (ok)
        return Registry::kSuccess;
    auto stop = [&](Problem problem, const QString& detail) {
        ran.done = true;
        lock.unlock();
        report(problem, detail, problem == Problem::ModeSwitchDenied);
        return Registry::kUnsupported;
    };
    // libusb's words for a device node this user may not write.
    if (output.contains(QLatin1String("LIBUSB_ERROR_ACCESS")) || output.contains(QLatin1String("Permission denied")))
        return stop(Problem::ModeSwitchDenied, QString());
    // Told as soon as the last try fails; an earlier failure just waits for the next request and
    // its pause.
    if (ran.runs >= kSwitchTries)
        return stop(Problem::ModeSwitchFailed, ran.lastOutput);
    return Registry::kUnsupported;
}

} // namespace platform
