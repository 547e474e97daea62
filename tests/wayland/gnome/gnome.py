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
#   gnome.py session-manager    a stand-in org.gnome.SessionManager whose
#                               IsInhibited is true for flag 8 (idle), each
#                               call told on stdout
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


# gnome-session's one call the client makes: is idleness (flag 8)
# inhibited just now. Each call is told on stdout as "IsInhibited FLAGS".
def session_manager():
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    # A connection of its own, for the shared one has no main loop.
    bus = dbus.SessionBus(private=True, mainloop=DBusGMainLoop())

    class SessionManager(dbus.service.Object):
        @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="b")
        def IsInhibited(self, flags):
            print("IsInhibited %d" % flags, flush=True)
            return flags & 8 != 0

    manager = SessionManager(bus, "/org/gnome/SessionManager")
    name = dbus.service.BusName("org.gnome.SessionManager", bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del manager, name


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
        elif args == ["session-manager"]:
            session_manager()
        else:
            fail("usage: gnome.py eval CODE | monitors | shot X Y W H FILE | scale CONNECTOR S | input "
                 "| session-manager")
    except dbus.DBusException as error:
        fail(error.get_dbus_message())


main()
