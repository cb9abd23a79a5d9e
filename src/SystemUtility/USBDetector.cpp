/*
 * Keeps a thread with an event loop that registers for matching USB devices and hears of their
 * end. The constructor queues startUSBDetector on that thread; it registers for arrivals and
 * passes the devices already present to DeviceAdded, which makes a record and an interest notice
 * for each. When a device terminates, DeviceNotification drops its record and calls
 * markAsUnplugged, which sets the mark and runs the callback. Records belong to the watch thread,
 * and the destructor touches them only after that thread has ended.
 */
#include "USBDetector.h"

#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <thread>

#include "Application.h"
#include "DiagnosticLines.h"
#include "CNSLog.h"

using platform::Registry;

namespace {
// Atomic because the identifiers are read on the watch thread while another thread may set them.
std::atomic<uint16_t> g_vendorId{0x3a8c};
std::atomic<uint16_t> g_productId{0x0201};
} // namespace

void USBDetector::setDeviceIdentifiers(uint16_t vendor, uint16_t product)
{
    g_vendorId = vendor;
    g_productId = product;
}

uint16_t USBDetector::vendorId() { return g_vendorId; }
uint16_t USBDetector::productId() { return g_productId; }

USBDetector::USBDetector()
{
    _thread = new QThread();
    _thread->setObjectName(QStringLiteral("USBDetector"));
    _notifyPort = new QObject();
    // The port lives on the watch thread, so calls queued to it run there and not on the creating
    // thread.
    _notifyPort->moveToThread(_thread);
    _thread->start();
    QMetaObject::invokeMethod(_notifyPort, [this] { threadUSBDetecting(); }, Qt::QueuedConnection);
}

USBDetector::~USBDetector()
{
    // The thread must have ended before anything is released: its notices use the detector and the
    // records through plain pointers.
    _thread->quit();
    _thread->wait();
    Registry& reg = Registry::instance();
    if (_addedNotification != 0)
        reg.removeNotification(_addedNotification);
    for (auto& [id, record] : _records) {
        // The notice goes before its record, since its handler holds a pointer to that record.
        reg.removeNotification(record->notification);
        delete record;
    }
    _records.clear();
    delete _notifyPort;
    delete _thread;
}

void USBDetector::threadUSBDetecting()
{
    startUSBDetector(this);
    _watching = true;
}

void USBDetector::setDeviceRemoveSEL(std::function<void()> removeCallback)
{
    std::lock_guard<std::mutex> lock(_callbackLock);
    _removeCallback = std::move(removeCallback);
}

void USBDetector::markAsUnplugged()
{
    _unplugged = true;
    std::function<void()> callback;
    {
        // The callback is copied under the lock and run outside it, so it may call
        // setDeviceRemoveSEL itself without a deadlock.
        std::lock_guard<std::mutex> lock(_callbackLock);
        callback = _removeCallback;
    }
    if (callback)
        callback();
}

int USBDetector::watchedDevices() const { return _watchedCount; }

bool USBDetector::waitUntilWatching(int timeoutMs) const
{
    // The steady clock keeps the time-out right when the system time is changed.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!_watching) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs on the watch thread; the thread's event loop then delivers the notices.
int startUSBDetector(USBDetector* detector)
{
    // An interrupt quits the application the normal way, quit steps included.
    platform::Application::quitOnInterrupt();
    QVariantMap matching{{QStringLiteral("idVendor"), int(USBDetector::vendorId())},
                         {QStringLiteral("idProduct"), int(USBDetector::productId())}};
    QList<Registry::ServiceId> present;
    detector->_addedNotification = Registry::instance().addMatchingNotification(
        QStringLiteral("IOUSBDevice"), matching, detector->_notifyPort,
        [detector](Registry::ServiceId device) { DeviceAdded(detector, device); }, present);
    // A zero id means that registration failed; devices found so far are then not watched either.
    if (detector->_addedNotification == 0) {
        std::fprintf(stderr, "Can't create a USB matching dictionary\n");
        return -1;
    }
    // Devices plugged in before the start come back in the list and take the same path as later
    // arrivals.
    for (Registry::ServiceId device : present)
        DeviceAdded(detector, device);
    NETDECK_DIAGNOSTIC("Starting run loop.");
    return 0;
}

void DeviceAdded(USBDetector* detector, Registry::ServiceId device)
{
    Registry& reg = Registry::instance();
    // A device reported twice keeps its first record; a second one would leak the first and count
    // the device double.
    if (detector->_records.count(device) != 0)
        return;
    NETDECK_DIAGNOSTIC("Device 0x%08x added.", static_cast<unsigned>(device));
    auto* record = new USBDeviceRecord;
    record->detector = detector;
    record->deviceName = reg.name(device);
    record->deviceInterface = device;
    QVariant location = reg.property(device, QStringLiteral("locationID"));
    // Without a location the device is not watched, so its removal will not be reported.
    if (!location.isValid()) {
        std::fprintf(stderr, "GetLocationID returned %08x\n", Registry::kNotFound);
        delete record;
        return;
    }
    record->locationID = location.toUInt();
    NETDECK_DIAGNOSTIC("Location ID: 0x%lx", static_cast<unsigned long>(record->locationID));
    record->notification = reg.addInterestNotification(device, detector->_notifyPort,
                                                       [record](uint32_t message) { DeviceNotification(record, message); });
    if (record->notification == 0) {
        std::fprintf(stderr, "IOServiceAddInterestNotification returned 0x%08x\n", Registry::kNotFound);
        delete record;
        return;
    }
    // The record enters the map only once its notice exists, so each entry has one for the
    // destructor to remove.
    detector->_records[device] = record;
    ++detector->_watchedCount;
}

void DeviceNotification(USBDeviceRecord* record, uint32_t messageType)
{
    if (messageType != Registry::kMessageServiceIsTerminated)
        return;
    // Copied out because the record is deleted before the detector is used for the last time.
    USBDetector* detector = record->detector;
    NETDECK_DIAGNOSTIC("Device 0x%08x removed.", static_cast<unsigned>(record->deviceInterface));
    NETDECK_DIAGNOSTIC("It was at location: 0x%lx", static_cast<unsigned long>(record->locationID));
    Registry::instance().removeNotification(record->notification);
    detector->_records.erase(record->deviceInterface);
    --detector->_watchedCount;
    delete record;
    // Comes last, so that the callback finds the record gone and the count already lowered.
    detector->markAsUnplugged();
}
