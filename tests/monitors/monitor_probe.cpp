// What the monitor tests ask of Wine, from the Windows side:
//
//   monitor_probe layout
//       the monitors, the virtual screen and the screen's clip box, as
//       lines "monitor X Y W H primary|secondary", "monitors N",
//       "virtual X Y W H", "clipbox X Y W H" (Windows coordinates)
//   monitor_probe cursor X Y
//       puts the cursor at (X, Y) in Windows coordinates, so that Wine and
//       the X server agree on where it is (Wine learns of X pointer moves
//       only while one of its windows watches), and prints where Wine has
//       it now
//   monitor_probe match SHOT.ppm WIDTH HEIGHT SEED_FIRST SEED_LAST MAX_TICKS X,Y,W,H...
//       draws the animation at WIDTHxHEIGHT with GDI into a bitmap, for each
//       seed and after each tick up to MAX_TICKS, and compares it with the
//       screenshot at the same place inside the rectangles given (the heads,
//       in the screenshot's pixels); prints the closest and the lit pixels
//       of each rectangle in the screenshot. Exit 0 when some seed and tick
//       count leaves no pixel different, 1 when none does, 2 on bad input.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "animation/animation_tick.h"
#include "animation/gdi_line_surface.h"

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    std::printf("monitor %ld %ld %ld %ld %s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                (info.dwFlags & MONITORINFOF_PRIMARY) ? "primary" : "secondary");
    return TRUE;
}

int Layout() {
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    std::printf("monitors %d\n", GetSystemMetrics(SM_CMONITORS));
    std::printf("virtual %d %d %d %d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_CYVIRTUALSCREEN));
    RECT box = {};
    const HDC screen = GetDC(nullptr);
    const int kind = GetClipBox(screen, &box);
    ReleaseDC(nullptr, screen);
    if (kind == ERROR) {
        std::printf("clipbox none\n");
        return 1;
    }
    std::printf("clipbox %ld %ld %ld %ld\n", box.left, box.top, box.right - box.left,
                box.bottom - box.top);
    return 0;
}

int Cursor(int x, int y) {
    // Wine sets no cursor before the desktop exists; asking for it makes it.
    GetDesktopWindow();
    // Wine leaves X alone when its own idea of the position (stale, if X
    // moved the pointer while no Wine window watched) is already (x, y):
    // a step beside it first makes both move.
    SetCursorPos(x + 1, y);
    const BOOL set = SetCursorPos(x, y);
    POINT p = {};
    GetCursorPos(&p);
    std::printf("cursor %ld %ld\n", p.x, p.y);
    return set && p.x == x && p.y == y ? 0 : 1;
}

// A binary PPM (P6, maxval 255) as bytes R, G, B per pixel.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool ReadNumber(std::FILE* file, int& value) {
    int c = std::fgetc(file);
    for (;;) {
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::fgetc(file);
        if (c != '#') break;
        while (c != '\n' && c != EOF) c = std::fgetc(file);
    }
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        if (value > 100000) return false;
        value = value * 10 + (c - '0');
        c = std::fgetc(file);
    }
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';  // one blank ends the header
}

bool ReadShot(const char* path, Shot& shot) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    int maxval = 0;
    const bool header = std::fgetc(file) == 'P' && std::fgetc(file) == '6' &&
                        ReadNumber(file, shot.width) && ReadNumber(file, shot.height) &&
                        ReadNumber(file, maxval) && maxval == 255 && shot.width > 0 &&
                        shot.height > 0;
    bool ok = false;
    if (header) {
        shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
        ok = std::fread(shot.rgb.data(), 1, shot.rgb.size(), file) == shot.rgb.size();
    }
    std::fclose(file);
    return ok;
}

struct Rect {
    int x, y, width, height;
};

int Match(int argc, char** argv) {
    Shot shot;
    if (!ReadShot(argv[2], shot)) {
        std::fprintf(stderr, "monitor_probe: %s is not a readable binary PPM\n", argv[2]);
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const unsigned long firstSeed = std::strtoul(argv[5], nullptr, 10);
    const unsigned long lastSeed = std::strtoul(argv[6], nullptr, 10);
    const int maxTicks = std::atoi(argv[7]);
    std::vector<Rect> heads;
    for (int i = 8; i < argc; ++i) {
        Rect r = {};
        if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) != 4 ||
            r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > width ||
            r.y + r.height > height || r.x + r.width > shot.width ||
            r.y + r.height > shot.height) {
            std::fprintf(stderr, "monitor_probe: head %s lies outside the picture or the shot\n",
                         argv[i]);
            return 2;
        }
        heads.push_back(r);
    }
    if (width <= 0 || height <= 0 || maxTicks <= 0 || lastSeed < firstSeed ||
        lastSeed - firstSeed > 100 || heads.empty()) {
        std::fprintf(stderr, "monitor_probe: bad size, seeds, ticks or heads\n");
        return 2;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr) {
        std::fprintf(stderr, "monitor_probe: no %dx%d bitmap\n", width, height);
        return 2;
    }
    SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);

    long total = 0;
    for (const Rect& r : heads) total += static_cast<long>(r.width) * r.height;
    long best = -1;
    unsigned long bestSeed = firstSeed;
    int bestTicks = 0;
    for (unsigned long seed = firstSeed; seed <= lastSeed; ++seed) {
        std::memset(pixels, 0, static_cast<size_t>(width) * height * 4);
        AnimationState state;
        RandomSource random;
        Figure figure;
        StartAnimation(state, random, width, height, static_cast<std::uint32_t>(seed));
        GdiLineSurface surface(dc);
        for (int ticks = 1; ticks <= maxTicks; ++ticks) {
            RunAnimationTick(state, figure, random, surface);
            GdiFlush();
            long differ = 0;
            for (const Rect& r : heads) {
                for (int y = r.y; y < r.y + r.height; ++y) {
                    const std::uint32_t* row = pixels + static_cast<size_t>(y) * width;
                    const unsigned char* seen =
                        shot.rgb.data() + (static_cast<size_t>(y) * shot.width + r.x) * 3;
                    for (int x = r.x; x < r.x + r.width; ++x, seen += 3) {
                        const std::uint32_t p = row[x];
                        differ += seen[0] != ((p >> 16) & 0xFF) || seen[1] != ((p >> 8) & 0xFF) ||
                                  seen[2] != (p & 0xFF);
                    }
                }
            }
            if (best < 0 || differ < best) {
                best = differ;
                bestSeed = seed;
                bestTicks = ticks;
            }
        }
    }
    DeleteDC(dc);
    DeleteObject(bitmap);

    std::printf("seed %lu, %d ticks: %ld of %ld pixels in the heads differ; lit per head:", bestSeed,
                bestTicks, best, total);
    for (const Rect& r : heads) {
        long lit = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            const unsigned char* seen =
                shot.rgb.data() + (static_cast<size_t>(y) * shot.width + r.x) * 3;
            for (int x = 0; x < r.width; ++x, seen += 3) lit += (seen[0] | seen[1] | seen[2]) != 0;
        }
        std::printf(" %ld", lit);
    }
    std::printf("\n");
    return best == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "layout") == 0) return Layout();
    if (argc == 4 && std::strcmp(argv[1], "cursor") == 0)
        return Cursor(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc >= 9 && std::strcmp(argv[1], "match") == 0) return Match(argc, argv);
    std::fprintf(stderr,
                 "usage: monitor_probe layout | cursor X Y |\n"
                 "       match SHOT.ppm WIDTH HEIGHT SEED_FIRST SEED_LAST MAX_TICKS X,Y,W,H...\n");
    return 2;
}
