#!/usr/bin/python3
# A screenshot of one KWin output through its ScreenShot2 D-Bus interface,
# in the output's own pixels and without the cursor, written as a PNG:
#   screenshot.py OUTPUT FILE
# KWin writes the raw image into a pipe we give it and tells its size,
# stride and QImage format in the reply.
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


def main():
    output, path = sys.argv[1], sys.argv[2]
    bus = dbus.SessionBus()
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
        reply = shooter.CaptureScreen(output, {"native-resolution": True, "include-cursor": False},
                                      pipe, timeout=10)
    except dbus.DBusException as error:
        # The reader would wait for ever on the pipe no one writes to.
        sys.stderr.write("screenshot.py: %s\n" % error.get_dbus_message())
        os._exit(1)
    del pipe
    reader.join()
    width, height, stride = int(reply["width"]), int(reply["height"]), int(reply["stride"])
    fmt = int(reply["format"])
    if fmt not in ORDERS:
        sys.exit("screenshot.py: QImage format %d is not one we read" % fmt)
    raw = data[0]
    if len(raw) < stride * height:
        sys.exit("screenshot.py: %d bytes for %dx%d at stride %d" % (len(raw), width, height, stride))
    r, g, b = ORDERS[fmt]
    rows = []
    for y in range(height):
        line = raw[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[r::4], line[g::4], line[b::4]
        rows.append(bytes(rgb))
    with open(path, "wb") as out:
        out.write(png(width, height, rows))


main()
