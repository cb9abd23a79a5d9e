/*
 * Gives the operations a plug-in must override bodies that throw through one shared helper.
 */
#include "Pluginbase.h"

void Pluginbase::notImplemented(const char* operation) const
{
    // metaObject() is virtual, so the reason names the most derived class that declares Q_OBJECT,
    // not Pluginbase.
    throw PluginNotImplementedException(std::string(operation) + " not implemented in subclass " +
                                        metaObject()->className());
}

void Pluginbase::reset() { notImplemented("reset"); }
void Pluginbase::setLogInstance(CNSLog*) { notImplemented("setLogInstance:"); }
void Pluginbase::initNotification() { notImplemented("initNotification"); }
void Pluginbase::initWithShell(APPShell*) { notImplemented("initWithShell:"); }
void Pluginbase::showMe() { notImplemented("showMe"); }

QString MenuPluginbase::menuName() { notImplemented("menuName"); }
QObject* MenuPluginbase::menu() { notImplemented("menu"); }
