#!/usr/bin/python3
# What the GNOME tests ask gnome-shell (run with --unsafe-mode) over its
# D-Bus session bus:
#   gnome.py eval CODE          CODE run in the shell's JavaScript; its value
#                               as JSON on stdout, status 1 if it threw
#   gnome.py monitors           "CONNECTOR X Y W H SCALE" for each monitor,
#                               in the stage's coordinates
#   gnome.py shot X Y W H FILE  a screenshot of that stage area as a PNG, in
#                               the monitor's own pixels, without the cursor
#   gnome.py scale CONNECTOR S  that monitor at scale S until gnome-shell ends
#   gnome.py input              a RemoteDesktop session for the whole test,
#                               reading lines of actions on stdin (below)
#   gnome.py session-manager [mute|no-actions]
#                               a stand-in org.gnome.SessionManager (below);
#                               mute: it owns the name and never answers;
#                               no-actions: without InhibitedActions
#   gnome.py inhibit FLAGS      holds one inhibitor of FLAGS (8: idle),
#                               "inhibited" on stdout once it does, until it
#                               is killed or its stdin closes
#   gnome.py watch-fired N      WatchFired(1..N) as if from mutter's idle
#                               monitor, sent from a connection of its own
import sys
import dbus

SHELL = "org.gnome.Shell"
MUTTER_RD = "org.gnome.Mutter.RemoteDesktop"
MUTTER_SC = "org.gnome.Mutter.ScreenCast"


def fail(message):
    sys.stderr.write("gnome.py: %s\n" % message)
    sys.exit(1)


def shell_eval(bus, code):
    shell = dbus.Interface(bus.get_object(SHELL, "/org/gnome/Shell"), SHELL)
    ok, value = shell.Eval(code, timeout=10)
    if not ok:
        # False with no value is what a shell without unsafe mode answers.
        fail("Eval failed: %s" % (value or "is the shell in unsafe mode?"))
    return str(value)


def monitors(bus):
    config = dbus.Interface(bus.get_object("org.gnome.Mutter.DisplayConfig",
                                           "/org/gnome/Mutter/DisplayConfig"),
                            "org.gnome.Mutter.DisplayConfig")
    _, physical, logical, _ = config.GetCurrentState()
    modes = {}
    for (connector, _, _, _), monitor_modes, _ in physical:
        for mode in monitor_modes:
            if mode[6].get("is-current"):
                modes[str(connector)] = (int(mode[1]), int(mode[2]))
    found = []
    for x, y, scale, _, _, members, _ in logical:
        for connector, _, _, _ in members:
            width, height = modes[str(connector)]
            # The stage is laid out in physical pixels unless mutter scales
            # logically (its experimental scale-monitor-framebuffer).
            found.append((str(connector), int(x), int(y), width, height, float(scale)))
    return sorted(found)


# ScreenshotArea takes the stage's coordinates divided by the shell's own
# scale (the primary monitor's), and gives the stage's pixels.
def shot(bus, x, y, width, height, path):
    shooter = dbus.Interface(bus.get_object(SHELL + ".Screenshot", "/org/gnome/Shell/Screenshot"),
                             SHELL + ".Screenshot")
    f = int(shell_eval(bus, "imports.gi.St.ThemeContext.get_for_stage(global.stage).scale_factor"))
    ok, _ = shooter.ScreenshotArea(x // f, y // f, width // f, height // f, False, path, timeout=10)
    if not ok:
        fail("no screenshot of %dx%d+%d+%d" % (width, height, x, y))


# The monitor CONNECTOR at SCALE, its mode and place kept, until gnome-shell
# ends.
def scale(bus, connector, factor):
    config = dbus.Interface(bus.get_object("org.gnome.Mutter.DisplayConfig",
                                           "/org/gnome/Mutter/DisplayConfig"),
                            "org.gnome.Mutter.DisplayConfig")
    serial, physical, logical, _ = config.GetCurrentState()
    current = {}
    for (name, _, _, _), modes, _ in physical:
        current[str(name)] = [str(mode[0]) for mode in modes if mode[6].get("is-current")][0]
    TEMPORARY = 1
    config.ApplyMonitorsConfig(
        serial, TEMPORARY,
        [(x, y, factor if any(str(m[0]) == connector for m in members) else old, transform,
          primary, [(m[0], current[str(m[0])], {}) for m in members])
         for x, y, old, transform, primary, members, _ in logical], {})


# Pointer, buttons and keys through a RemoteDesktop session; its pointer's
# absolute positions need a screen-cast stream of the monitor they lie on,
# so the session is linked to a screen-cast session recording every monitor.
# It lives as long as our connection, so one process serves a whole test.
# Each line of stdin holds actions, sent in order and answered "done":
#   X,Y        the pointer to X,Y in the stage's coordinates
#   press=N    pointer button N down (1 left, 2 middle, 3 right)
#   release=N  pointer button N up
#   key=CODE   the key with this evdev code pressed and released
#   end        the session stopped (gnome-shell 43 spins when sent SIGTERM
#              with one open)
BUTTONS = {"1": 0x110, "2": 0x112, "3": 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT


def input_session(bus):
    rd_path = dbus.Interface(bus.get_object(MUTTER_RD, "/org/gnome/Mutter/RemoteDesktop"),
                             MUTTER_RD).CreateSession()
    rd_object = bus.get_object(MUTTER_RD, rd_path)
    rd = dbus.Interface(rd_object, MUTTER_RD + ".Session")
    session_id = rd_object.Get(MUTTER_RD + ".Session", "SessionId",
                               dbus_interface="org.freedesktop.DBus.Properties")
    sc_path = dbus.Interface(bus.get_object(MUTTER_SC, "/org/gnome/Mutter/ScreenCast"),
                             MUTTER_SC).CreateSession({"remote-desktop-session-id": session_id})
    sc = dbus.Interface(bus.get_object(MUTTER_SC, sc_path), MUTTER_SC + ".Session")
    areas = [(x, y, width, height, sc.RecordMonitor(connector, {"cursor-mode": dbus.UInt32(0)}))
             for connector, x, y, width, height, _ in monitors(bus)]
    rd.Start()

    def pointer_to(x, y):
        for left, top, width, height, stream in areas:
            if left <= x < left + width and top <= y < top + height:
                rd.NotifyPointerMotionAbsolute(stream, float(x - left), float(y - top))
                return True
        return False

    def act(action):
        if action == "end":
            rd.Stop()
        elif action.startswith("press=") and action[6:] in BUTTONS:
            rd.NotifyPointerButton(BUTTONS[action[6:]], True)
        elif action.startswith("release=") and action[8:] in BUTTONS:
            rd.NotifyPointerButton(BUTTONS[action[8:]], False)
        elif action.startswith("key=") and action[4:].isdigit():
            rd.NotifyKeyboardKeycode(int(action[4:]), True)
            rd.NotifyKeyboardKeycode(int(action[4:]), False)
        elif "," in action:
            x, y = action.split(",", 1)
            return pointer_to(int(x), int(y))
        else:
            return False
        return True

    print("ready", flush=True)
    for line in sys.stdin:
        bad = [action for action in line.split() if not act(action)][:1]
        print("bad action " + bad[0] if bad else "done", flush=True)


# gnome-session's inhibitors, as far as the client and mutter see them:
# Inhibit and Uninhibit, IsInhibited from the live inhibitors (each call
# told on stdout as "IsInhibited FLAGS"), InhibitorAdded and
# InhibitorRemoved, and the InhibitedActions property with its
# PropertiesChanged. An inhibitor goes when its caller leaves the bus.
# mutter 43's idle monitor follows InhibitedActions: no idle watch fires
# while idleness is inhibited, and its idle time starts anew when the
# inhibitor goes. No-actions: the property left out, so mutter does not
# know of the inhibitors (as an idle monitor that does not follow them).
# Mute: the name owned, no call answered.
SM = "org.gnome.SessionManager"
SM_PATH = "/org/gnome/SessionManager"
PROPERTIES = "org.freedesktop.DBus.Properties"


def session_manager(mode):
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    # A connection of its own, for the shared one has no main loop.
    bus = dbus.SessionBus(private=True, mainloop=DBusGMainLoop())

    class Inhibitor(dbus.service.Object):
        def __init__(self, path, app_id, reason, flags):
            super().__init__(bus, path)
            self.path, self.app_id, self.reason, self.flags = path, app_id, reason, flags

        @dbus.service.method(SM + ".Inhibitor", out_signature="s")
        def GetAppId(self):
            return self.app_id

        @dbus.service.method(SM + ".Inhibitor", out_signature="s")
        def GetReason(self):
            return self.reason

        @dbus.service.method(SM + ".Inhibitor", out_signature="u")
        def GetFlags(self):
            return self.flags

    class SessionManager(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, SM_PATH)
            self.inhibitors = {}  # cookie: (caller, Inhibitor)
            self.last_cookie = 0

        def actions(self):
            flags = 0
            for _, inhibitor in self.inhibitors.values():
                flags |= inhibitor.flags
            return flags

        def add(self, caller, app_id, reason, flags):
            before = self.actions()
            self.last_cookie += 1
            path = "%s/Inhibitor%d" % (SM_PATH, self.last_cookie)
            self.inhibitors[self.last_cookie] = (caller, Inhibitor(path, app_id, reason, flags))
            self.InhibitorAdded(dbus.ObjectPath(path))
            self.tell_actions(before)
            return self.last_cookie

        def remove(self, cookie):
            before = self.actions()
            _, inhibitor = self.inhibitors.pop(cookie)
            inhibitor.remove_from_connection()
            self.InhibitorRemoved(dbus.ObjectPath(inhibitor.path))
            self.tell_actions(before)

        def tell_actions(self, before):
            if mode != "no-actions" and self.actions() != before:
                self.PropertiesChanged(SM, {"InhibitedActions": dbus.UInt32(self.actions())}, [])

        def caller_left(self, name, old_owner, new_owner):
            if new_owner == "":
                for cookie in [c for c, (caller, _) in self.inhibitors.items() if caller == name]:
                    self.remove(cookie)

        @dbus.service.method(SM, in_signature="susu", out_signature="u", sender_keyword="caller")
        def Inhibit(self, app_id, toplevel_xid, reason, flags, caller=None):
            return self.add(caller, app_id, reason, flags)

        @dbus.service.method(SM, in_signature="u", sender_keyword="caller")
        def Uninhibit(self, cookie, caller=None):
            if self.inhibitors.get(cookie, (None,))[0] != caller:
                raise dbus.DBusException("no inhibitor %d of yours" % cookie,
                                         name=SM + ".GeneralError")
            self.remove(cookie)

        @dbus.service.method(SM, in_signature="u", out_signature="b")
        def IsInhibited(self, flags):
            print("IsInhibited %d" % flags, flush=True)
            return self.actions() & flags != 0

        @dbus.service.method(SM, out_signature="ao")
        def GetInhibitors(self):
            return [dbus.ObjectPath(i.path) for _, i in self.inhibitors.values()]

        @dbus.service.signal(SM, signature="o")
        def InhibitorAdded(self, path):
            pass

        @dbus.service.signal(SM, signature="o")
        def InhibitorRemoved(self, path):
            pass

        @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
        def Get(self, interface, name):
            if interface != SM or name != "InhibitedActions" or mode == "no-actions":
                raise dbus.DBusException("no property %s.%s" % (interface, name),
                                         name="org.freedesktop.DBus.Error.UnknownProperty")
            return dbus.UInt32(self.actions())

        @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            if interface != SM or mode == "no-actions":
                return {}
            return {"InhibitedActions": dbus.UInt32(self.actions())}

        @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
        def PropertiesChanged(self, interface, changed, invalidated):
            pass

    # Takes every call and answers none.
    class Mute(dbus.service.Object):
        @dbus.service.method(SM, in_signature="u", out_signature="b",
                             async_callbacks=("answer", "refuse"))
        def IsInhibited(self, flags, answer, refuse):
            print("IsInhibited %d (not answered)" % flags, flush=True)

        @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}",
                             async_callbacks=("answer", "refuse"))
        def GetAll(self, interface, answer, refuse):
            pass

    if mode == "mute":
        manager = Mute(bus, SM_PATH)
    else:
        manager = SessionManager()
        bus.add_signal_receiver(manager.caller_left, "NameOwnerChanged", "org.freedesktop.DBus",
                                "org.freedesktop.DBus", "/org/freedesktop/DBus")
    name = dbus.service.BusName(SM, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del manager, name


# One inhibitor, held by this connection until stdin closes (then given
# back) or the process is killed (then gnome-session drops it).
def inhibit(bus, flags):
    manager = dbus.Interface(bus.get_object(SM, SM_PATH, introspect=False), SM)
    cookie = manager.Inhibit("tolvenra-test", dbus.UInt32(0), "a test", dbus.UInt32(flags))
    print("inhibited", flush=True)
    sys.stdin.read()
    manager.Uninhibit(cookie)


# The spoof: mutter's signal from a client that is not mutter.
def watch_fired(bus, count):
    import dbus.lowlevel
    for watch in range(1, count + 1):
        signal = dbus.lowlevel.SignalMessage("/org/gnome/Mutter/IdleMonitor/Core",
                                             "org.gnome.Mutter.IdleMonitor", "WatchFired")
        signal.append(dbus.UInt32(watch))
        bus.send_message(signal)
    bus.flush()


def main():
    args = sys.argv[1:]
    try:
        bus = dbus.SessionBus()
        if args[:1] == ["eval"] and len(args) == 2:
            print(shell_eval(bus, args[1]))
        elif args == ["monitors"]:
            for monitor in monitors(bus):
                print("%s %d %d %d %d %g" % monitor)
        elif args[:1] == ["shot"] and len(args) == 6:
            shot(bus, *[int(n) for n in args[1:5]], args[5])
        elif args[:1] == ["scale"] and len(args) == 3:
            scale(bus, args[1], float(args[2]))
        elif args == ["input"]:
            input_session(bus)
        elif args[:1] == ["session-manager"] and args[1:] in ([], ["mute"], ["no-actions"]):
            session_manager((args[1:] + [""])[0])
        elif args[:1] == ["inhibit"] and len(args) == 2 and args[1].isdigit():
            inhibit(bus, int(args[1]))
        elif args[:1] == ["watch-fired"] and len(args) == 2 and args[1].isdigit():
            watch_fired(bus, int(args[1]))
        else:
            fail("usage: gnome.py eval CODE | monitors | shot X Y W H FILE | scale CONNECTOR S | input "
                 "| session-manager [mute|no-actions] | inhibit FLAGS | watch-fired N")
    except dbus.DBusException as error:
        fail(error.get_dbus_message())


main()
