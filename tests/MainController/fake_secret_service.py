#!/usr/bin/python3
# A Secret Service on the session bus that has no default collection and whose
# every prompt the user dismisses: what a desktop without a login keyring does.
# Each prompt it opens is written as a line to the file named by the first argument.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
BASE = "/org/freedesktop/secrets"
SERVICE_IFACE = "org.freedesktop.Secret.Service"
PROMPT_IFACE = "org.freedesktop.Secret.Prompt"
PROPS_IFACE = "org.freedesktop.DBus.Properties"


class NoSuchObject(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.Secret.Error.NoSuchObject"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Prompt(dbus.service.Object):
    def __init__(self, bus, path, log, empty_result):
        super().__init__(bus, path)
        self.log = log
        self.empty_result = empty_result  # the result type the prompting call promises

    @dbus.service.method(PROMPT_IFACE, in_signature="s")
    def Prompt(self, window_id):
        with open(self.log, "a") as f:
            f.write("prompt %s\n" % self._object_path)
        GLib.idle_add(self.dismiss)

    @dbus.service.method(PROMPT_IFACE)
    def Dismiss(self):
        GLib.idle_add(self.dismiss)

    def dismiss(self):
        self.Completed(True, self.empty_result)
        return False

    @dbus.service.signal(PROMPT_IFACE, signature="bv")
    def Completed(self, dismissed, result):
        pass


class Service(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, BASE)
        self.bus = bus
        self.log = log
        self.prompts = 0
        self.sessions = 0

    def new_prompt(self, empty_result):
        self.prompts += 1
        path = "%s/prompt/p%d" % (BASE, self.prompts)
        Prompt(self.bus, path, self.log, empty_result)
        return dbus.ObjectPath(path)

    @dbus.service.method(SERVICE_IFACE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, value):
        if algorithm != "plain":
            raise NotSupported("only plain")
        self.sessions += 1
        return dbus.String("", variant_level=1), dbus.ObjectPath("%s/session/s%d" % (BASE, self.sessions))

    @dbus.service.method(SERVICE_IFACE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        return dbus.ObjectPath("/"), self.new_prompt(dbus.ObjectPath("/", variant_level=1))

    @dbus.service.method(SERVICE_IFACE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        return dbus.Array([], signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE_IFACE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array([], signature="o"), self.new_prompt(dbus.Array([], signature="o", variant_level=1))

    @dbus.service.method(SERVICE_IFACE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return dbus.Array([], signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE_IFACE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        return dbus.Dictionary({}, signature="o(oayays)")

    @dbus.service.method(SERVICE_IFACE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath("/")

    @dbus.service.method(SERVICE_IFACE, in_signature="so")
    def SetAlias(self, name, collection):
        raise NoSuchObject("no such collection")

    @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if prop == "Collections":
            return dbus.Array([], signature="o")
        raise dbus.DBusException("no property " + prop)

    @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([], signature="o")}

    @dbus.service.method(PROPS_IFACE, in_signature="ssv")
    def Set(self, interface, prop, value):
        raise dbus.DBusException("read-only")


class MissingCollection(dbus.service.FallbackObject):
    """Every collection path, the default alias first: none exists."""

    @dbus.service.method("org.freedesktop.Secret.Collection", in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        raise NoSuchObject("no such collection")

    @dbus.service.method("org.freedesktop.Secret.Collection", in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        raise NoSuchObject("no such collection")

    @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        raise NoSuchObject("no such collection")

    @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        raise NoSuchObject("no such collection")


def main():
    log = sys.argv[1]
    open(log, "a").close()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Service(bus, log)
    MissingCollection(bus, BASE + "/aliases")
    MissingCollection(bus, BASE + "/collection")
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)  # kept: dropping it gives the name up
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
