#!/usr/bin/python3
# What the KWin tests ask KWin over its D-Bus session bus:
#   kwin.py shot OUTPUT FILE [cursor]
#                              a screenshot of OUTPUT in its own pixels,
#                              without the cursor unless asked, as a PNG
#   kwin.py script FILE NAME   FILE run as KWin script NAME (one loaded
#                              before under NAME is unloaded first); what
#                              it print()s goes to KWin's stderr
import os, struct, sys, threading, zlib
import dbus

# QImage formats KWin hands out, and where red, green and blue sit in a
# 4-byte pixel as it lies in memory (little-endian ARGB32 is B, G, R, A).
ORDERS = {4: (2, 1, 0), 5: (2, 1, 0), 6: (2, 1, 0), 17: (0, 1, 2), 18: (0, 1, 2), 19: (0, 1, 2)}


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def fail(message):
    sys.stderr.write("kwin.py: %s\n" % message)
    # A thread still reading a pipe would keep us waiting for ever.
    os._exit(1)


# KWin writes the raw image into a pipe we give it and tells its size,
# stride and QImage format in the reply.
def shot(bus, output, path, cursor):
    shooter = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                             "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    data = []
    # The pipe is read while KWin writes, or a large picture would block it.
    reader = threading.Thread(target=lambda: data.append(os.fdopen(read_end, "rb").read()))
    reader.start()
    pipe = dbus.types.UnixFd(write_end)  # a copy of the descriptor, ours closed
    os.close(write_end)
    try:
        reply = shooter.CaptureScreen(output, {"native-resolution": True, "include-cursor": cursor},
                                      pipe, timeout=10)
    except dbus.DBusException as error:
        fail(error.get_dbus_message())
    del pipe
    reader.join()
    width, height, stride = int(reply["width"]), int(reply["height"]), int(reply["stride"])
    fmt = int(reply["format"])
    if fmt not in ORDERS:
        fail("QImage format %d is not one we read" % fmt)
    raw = data[0]
    if len(raw) < stride * height:
        fail("%d bytes for %dx%d at stride %d" % (len(raw), width, height, stride))
    r, g, b = ORDERS[fmt]
    rows = []
    for y in range(height):
        line = raw[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[r::4], line[g::4], line[b::4]
        rows.append(bytes(rgb))
    with open(path, "wb") as out:
        out.write(png(width, height, rows))


def script(bus, path, name):
    scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
    scripting.unloadScript(name, signature="s")
    # loadScript has two forms; the path and name one is ours.
    number = int(scripting.loadScript(os.path.abspath(path), name, signature="ss"))
    if number < 0:
        fail("KWin did not load %s" % path)
    dbus.Interface(bus.get_object("org.kde.KWin", "/%d" % number), "org.kde.kwin.Script").run()


def main():
    try:
        bus = dbus.SessionBus()
        if len(sys.argv) in (4, 5) and sys.argv[1] == "shot" and sys.argv[4:] in ([], ["cursor"]):
            shot(bus, sys.argv[2], sys.argv[3], len(sys.argv) == 5)
        elif len(sys.argv) == 4 and sys.argv[1] == "script":
            script(bus, sys.argv[2], sys.argv[3])
        else:
            fail("usage: kwin.py shot OUTPUT FILE [cursor] | script FILE NAME")
    except dbus.DBusException as error:
        fail(error.get_dbus_message())


main()
