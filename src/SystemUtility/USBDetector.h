#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "Registry.h"

class USBDetector;

// One watched device, owned by the watch until the device goes.
struct USBDeviceRecord {
    USBDetector* detector = nullptr;
    platform::Registry::NotificationId notification = 0;
    platform::Registry::ServiceId deviceInterface = 0;
    QString deviceName;
    uint32_t locationID = 0;
};

// Watches the stick on USB from a thread of its own and reports its removal
// (plugging a stick in raises nothing). Once its device has gone the watcher
// stays unplugged; the worker releases it and makes a new one.
class USBDetector {
public:
    USBDetector();  // starts the watch
    ~USBDetector(); // ends it: notices removed, thread stopped
    USBDetector(const USBDetector&) = delete;
    USBDetector& operator=(const USBDetector&) = delete;

    bool unplugged() const { return _unplugged.load(); }
    void markAsUnplugged();
    // Called on the watch thread after the mark is set.
    void setDeviceRemoveSEL(std::function<void()> removeCallback);

    // The stick's USB identifiers, matched by every watcher made afterwards.
    static void setDeviceIdentifiers(uint16_t vendorId, uint16_t productId);
    static uint16_t vendorId();
    static uint16_t productId();

    // Devices being watched (for tests and the log).
    int watchedDevices() const;
    // Blocks until the watch has registered its notices (tests).
    bool waitUntilWatching(int timeoutMs) const;

private:
    friend int startUSBDetector(USBDetector* detector);
    friend void DeviceAdded(USBDetector* detector, platform::Registry::ServiceId device);
    friend void DeviceNotification(USBDeviceRecord* record, uint32_t messageType);
    void threadUSBDetecting();

    QThread* _thread = nullptr;       // the watch thread
    std::atomic<bool> _unplugged{false}; // the cancelled mark of the watch
    mutable std::mutex _callbackLock;
    std::function<void()> _removeCallback;

    // Touched on the watch thread only, and after it has stopped.
    QObject* _notifyPort = nullptr;
    platform::Registry::NotificationId _addedNotification = 0;
    std::map<platform::Registry::ServiceId, USBDeviceRecord*> _records;
    std::atomic<int> _watchedCount{0};
    std::atomic<bool> _watching{false};
};

int startUSBDetector(USBDetector* detector);
void DeviceAdded(USBDetector* detector, platform::Registry::ServiceId device);
void DeviceNotification(USBDeviceRecord* record, uint32_t messageType);
