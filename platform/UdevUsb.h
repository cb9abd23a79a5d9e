#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "KnownSticks.h"
#include "RegistryMirror.h"

struct udev;
struct udev_monitor;
class QThread;
class QObject;

namespace platform {

// The real backend of the registry, the device folder and the ECM client on
// Linux: the sticks that udev reports (by the table of known sticks) are
// shown in the registry as the discovery and the removal watch read it, the
// stick's AT port is published under the discovery's name as a symbolic link
// in a device folder of our own, and the stick's network interface answers
// the ECM client from sysfs. A udev monitor on a thread of its own keeps all
// of it current; a removed stick's registry nodes go, which is the removal
// watch's termination notice.
class UdevUsb {
public:
    // What the user must be told about (each once per cause).
    enum class Problem {
        PortPermission,    // detail: the port's path
        ModeSwitchMissing, // detail: the tool's name
        ModeSwitchFailed,  // detail: the tool's output (its last tries all failed)
        ModeSwitchDenied,  // the switch may not write the USB device node: it needs the system's rule
        ModeSwitchNoEffect, // detail: the number of tries; the stick stayed in disk mode
    };
    using ProblemHandler = std::function<void(Problem, const QString& detail)>;

    struct Options {
        QString port;         // an AT port named by hand ("--port"); empty: the known sticks' own
        QString deviceFolder; // empty: "netdeck-devices" in the user's runtime folder
        QList<KnownStick> sticks; // empty: the bundle's table
        // errno of opening the port for reading and writing (tests); null: the real check.
        std::function<int(const QString& path)> accessCheck;
        QString modeSwitchTool; // empty: found by modeSwitchTool()
        // Milliseconds of a monotonic clock (tests); null: the real one.
        std::function<qint64()> clock;
    };

    // The own switch of one plugged stick: at most kSwitchTries runs, the
    // n-th at least kSwitchPauseMs[n] after the one before, and a stick
    // whose switch needs the system's rights is first left to the system's
    // own rule for kSystemSwitchGraceMs.
    static constexpr int kSwitchTries = 3;
    static constexpr qint64 kSwitchPauseMs[kSwitchTries] = {0, 10000, 20000};
    static constexpr qint64 kSystemSwitchGraceMs = 10000;
    // How long a stick may take to leave disk mode after a run that worked.
    static constexpr qint64 kSwitchSettleMs = 10000;

    static UdevUsb& instance();

    // Starts showing what udev reports and following it. False (with the
    // reason on the error output) when udev or the folder is unavailable.
    bool start(const Options& options);
    void stop();
    bool running() const;

    // Reads udev again now (the monitor does this on every event).
    void rescan();
    QString deviceFolder() const;
    // The name the port is published under.
    static QString portName() { return QStringLiteral("cu.ZKWDeviceInterfaceModem"); }

    void setProblemHandler(ProblemHandler handler);
    // The mode-switch tool: found on the PATH, else in the system folders.
    static QString modeSwitchTool();
    // 0 when this process may open the port for reading and writing, else errno.
    static int portAccessError(const QString& path);

private:
    UdevUsb() = default;
    void sync();
    void publishPort(const QString& target);
    // Tells the user, once per cause and detail (once only: with once false, every time).
    void report(Problem problem, const QString& detail, bool once = true);
    int switchToModem(const QString& syspath);
    qint64 now() const;
    // Runs the tool once; true when it ended well. output: what it printed.
    bool runModeSwitch(const QString& tool, const QStringList& arguments, QString& output);

    // One plug of a stick in disk mode (its USB device and device number).
    struct SwitchPlug {
        qint64 firstSeen = 0;
        qint64 lastRun = 0;
        int runs = 0;
        bool lastFailed = false;
        QString lastOutput;
        bool done = false; // told the user; no more runs for this plug
    };

    mutable std::recursive_mutex m_mutex;
    Options m_options;
    QList<KnownStick> m_sticks;
    QString m_folder;
    bool m_ownsFolder = false;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QThread* m_thread = nullptr;
    QObject* m_watcher = nullptr;
    std::unique_ptr<RegistryMirror> m_mirror;
    std::map<QString, QString> m_netInterfaces; // net syspath → interface name, of sticks in modem mode
    std::map<QString, SwitchPlug> m_switchPlugs; // by syspath and device number
    std::set<std::pair<int, QString>> m_reported;
    ProblemHandler m_problemHandler;
};

} // namespace platform
