#!/usr/bin/python3
"""A notification area of the StatusNotifier kind, as a panel offers it on
the session bus: it owns org.kde.StatusNotifierWatcher, says a host is
there, and for every item that registers prints one JSON line with what the
panel would show of it (its Id, Title, IconName and ToolTip's title).

Usage: sni_host.py OUT   (runs until killed; OUT gets the lines)
"""
import json
import sys

from gi.repository import Gio, GLib

WATCHER = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

items = []


def main(argv):
    out = open(argv[1], "a", buffering=1)
    node = Gio.DBusNodeInfo.new_for_xml(WATCHER)

    def describe(connection, service, path):
        def prop(name):
            reply = connection.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                                         GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", name)),
                                         None, Gio.DBusCallFlags.NONE, 5000, None)
            return reply.unpack()[0]
        tip = prop("ToolTip")
        out.write(json.dumps({"id": prop("Id"), "title": prop("Title"),
                              "icon": prop("IconName"), "tip": tip[2]},
                             ensure_ascii=False) + "\n")

    def call(connection, sender, _path, _iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            arg = params.unpack()[0]
            service, path = (sender, arg) if arg.startswith("/") else (arg, "/StatusNotifierItem")
            items.append(service)
            invocation.return_value(None)
            GLib.timeout_add(200, lambda: describe(connection, service, path) and False)
        else:
            invocation.return_value(None)

    def get(_connection, _sender, _path, _iface, name):
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}[name]

    def acquired(connection, _name):
        connection.register_object("/StatusNotifierWatcher", node.interfaces[0], call, get, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.StatusNotifierWatcher",
                     Gio.BusNameOwnerFlags.NONE, acquired,
                     lambda *_: out.write('{"ready": true}\n'), None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main(sys.argv)
