#pragma once

#include <QObject>

#include <stdexcept>
#include <string>

#include "PluginProtocol.h"

// Raised by an operation a plug-in did not override.
class PluginNotImplementedException : public std::logic_error {
public:
    explicit PluginNotImplementedException(const std::string& reason) : std::logic_error(reason) {}
    static const char* name() { return "PluginNotImplementedException"; }
    const char* reason() const { return what(); }
};

// The base of every plug-in's principal class. Each operation but name() must
// be overridden; the base raises PluginNotImplementedException with the
// reason "<operation> not implemented in subclass <class>".
class Pluginbase : public QObject, public PluginProtocol {
    Q_OBJECT
    Q_INTERFACES(PluginProtocol)
public:
    explicit Pluginbase(QObject* parent = nullptr) : QObject(parent) {}

    void reset() override;
    QString name() override { return QString(); }
    void setLogInstance(CNSLog* log) override;
    void initNotification() override;
    void initWithShell(APPShell* shell) override;
    void showMe() override;

protected:
    [[noreturn]] void notImplemented(const char* operation) const;
};

// The base of a plug-in that contributes a menu.
class MenuPluginbase : public Pluginbase {
    Q_OBJECT
public:
    explicit MenuPluginbase(QObject* parent = nullptr) : Pluginbase(parent) {}

    virtual QString menuName();
    // The menu object (a widget menu of the interface side).
    virtual QObject* menu();
};
