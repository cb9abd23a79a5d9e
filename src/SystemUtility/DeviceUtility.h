#pragma once

#include <QString>

#include "Registry.h"

// Finds the stick's AT data port, switches the stick from disk mode to modem
// mode, finds its CD-ROM and memory-card volumes and ejects volumes.
class DeviceUtility {
public:
    using IONode = platform::Registry::ServiceId;

    static constexpr const char* kDataPortPrefix = "cu.ZKWDeviceInterface";
    static constexpr const char* kModemPortPrefix = "cu.ZKWMobileConnector";

    // The data port in the device folder; the outs are untouched when none.
    static bool getModemDeviceName(QString& modemDeviceName, QString& dataDeviceName);
    // Number of drivers switched; -1 when the registry search failed.
    static int switchDiskToUSBModem();
    // The memory-card volume path, or empty. cdromPath (1024 bytes, may be
    // null) receives the CD-ROM volume path when there is one.
    static QString getMMCVolumePath(char* cdromPath);
    // True when the eject tool ended with status 0.
    static bool ejectDisk(const QString& volumePath);

    static QString getVolumePathByMatchPIDIndication(const QString& mediaName, IONode node, bool& flagCDROM);
    static bool isLeafNode(IONode node);
    static bool isCdRomEx(IONode node);
    static bool isCdRom(IONode node);
    // "/dev/" + the node's "BSD Name" into a 512-byte buffer.
    static bool getBSDNameFromDeviceRef(IONode node, char* bsdName);
    static QString volumePathWithBSDPath(const QString& bsdPath);
    static QString getUserDataPath();

    // The mount name of a volume path (its last component, blanks restored,
    // percent escapes read); empty when that name could leave "/Volumes".
    static QString volumeNameForEject(const QString& volumePath);
    // Ejects "/Volumes/" + the volume's name; false when there is no safe name.
    static bool ejectVolumeOfPath(const QString& volumePath);

    // Runs "ZKWCreateNetworkSetting" from the resources folder with one
    // argument, without a shell, and waits for it at most the time-out.
    // Its exit status, or -1 when it could not run or did not end in time.
    static int runNetworkSettingTool(const QString& argument);
    static void setNetworkSettingTimeoutMs(int ms);
};
