/*
 * Pure interface between the shell and a loaded plug-in; the declared identifier lets qobject_cast
 * find it on a plug-in object, so both sides must agree on it.
 */
#pragma once

#include <QString>
#include <QtPlugin>

class APPShell;
class CNSLog;

// The operations of a plug-in, in this order.
class PluginProtocol {
public:
    virtual ~PluginProtocol() = default;
    virtual void reset() = 0;
    virtual QString name() = 0;
    virtual void setLogInstance(CNSLog* log) = 0;
    virtual void initNotification() = 0;
    virtual void initWithShell(APPShell* shell) = 0;
    virtual void showMe() = 0;
};

#define PluginProtocol_iid "org.netdeck.PluginProtocol/1.0"
Q_DECLARE_INTERFACE(PluginProtocol, PluginProtocol_iid)
