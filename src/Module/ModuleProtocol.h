#pragma once

#include <QString>

class ImageTabItemAgent;
class QObject;
class QWidget;
class SettingItemAgent;

// What the main window asks of its modules. Each module answers the
// operations its role needs; the others keep these defaults and do nothing.
// The identifier of a module's main tab is a static moduleIdentifier() of
// its own class.
class ModuleProtocol {
public:
    virtual ~ModuleProtocol() = default;

    // The descriptor of the module's main tab; none for a module without one.
    virtual ImageTabItemAgent* imageTabItemAgent() { return nullptr; }
    virtual QWidget* view() { return nullptr; }
    // Starts the module's work against the worker.
    virtual int initModule() { return 0; }
    // Forgets the state bound to the stick and any pending request.
    virtual void reset() {}
    // The agent of the settings page named by the argument (mostly its localised title).
    virtual SettingItemAgent* getSettingItemByID(const QString& identifier) { return nullptr; }
    // The page was chosen in the settings list.
    virtual void settingViewSelected() {}
    // Puts the page's controls back to the stored values; true when one changed.
    virtual bool restoreUIState() { return false; }
    // The application finished launching (the shell passes itself).
    virtual void didFinishLaunching(QObject* shell) {}
    // The Connect page's worker connection status: -1, 0, 1 or 2.
    virtual int connectStatus() { return 0; }
    // Asks the SIM state now.
    virtual int checkPin() { return 0; }
};
