/*
 * Sends keyboard and mouse input through SendInput and measures what the screen shows in return.
 * CaptureScreen copies a rectangle of the screen into a Screenshot, InkIn counts and locates its
 * non-black pixels, and WaitForInk repeats the two until enough has been drawn. Positions stay in
 * screen coordinates throughout, and no state is kept between calls.
 */
#include "desktop.h"

#include "saver_process.h"

#include <algorithm>

namespace e2e {

void PressKey(WORD virtualKey) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = virtualKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Down and up go in one call, so no other input can slip in between them.
    SendInput(2, input, sizeof(INPUT));
}

void PressMouseButton(DWORD downFlag, DWORD upFlag) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = downFlag;
    input[1].mi.dwFlags = upFlag;
    SendInput(2, input, sizeof(INPUT));
}

POINT CursorPosition() {
    POINT p = {-1, -1};
    GetCursorPos(&p);
    return p;
}

bool MoveMouseTo(int x, int y) {
    // SetCursorPos places the cursor exactly; the relative move of zero
    // that follows is the mouse input the saver sees, without acceleration
    // or the rounding of absolute coordinates getting in the way.
    SetCursorPos(x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
    // Windows stops the cursor at the screen edge, so a point outside it shows up here as a
    // mismatch.
    const POINT p = CursorPosition();
    return p.x == x && p.y == y;
}

RECT ScreenRect() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Screenshot CaptureScreen(const RECT& area) {
    Screenshot shot;
    shot.area = area;
    shot.pixels.assign(static_cast<std::size_t>(shot.width()) * shot.height(), 0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width();
    info.bmiHeader.biHeight = -shot.height();  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width(), shot.height(), screen, area.left, area.top, SRCCOPY);
    // GDI may batch drawing calls; the copy has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    // The top byte of a 32-bit BI_RGB pixel carries no colour; with it masked off, black compares
    // equal to 0.
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) shot.pixels[i] = source[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

Ink InkIn(const Screenshot& shot, const RECT& region) {
    Ink ink;
    double sumX = 0, sumY = 0;
    // Starts inside out so that the first inked pixel sets all four sides: a lone pixel at (7, 3)
    // gives {7, 3, 8, 4}. Without ink the box stays inverted, so check count first.
    ink.bounds = {region.right, region.bottom, region.left, region.top};
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if (shot.At(x, y) == 0) continue;
            ++ink.count;
            sumX += x;
            sumY += y;
            ink.bounds.left = std::min<LONG>(ink.bounds.left, x);
            ink.bounds.top = std::min<LONG>(ink.bounds.top, y);
            ink.bounds.right = std::max<LONG>(ink.bounds.right, x + 1);
            ink.bounds.bottom = std::max<LONG>(ink.bounds.bottom, y + 1);
        }
    }
    if (ink.count > 0) {
        ink.centreX = sumX / ink.count;
        ink.centreY = sumY / ink.count;
    }
    return ink;
}

Ink WaitForInk(const RECT& area, long pixels, DWORD timeoutMilliseconds) {
    Ink ink;
    WaitUntil(
        [&] {
            // Each try takes a fresh capture; the last one is what the caller gets, even after a
            // timeout.
            ink = InkIn(CaptureScreen(area), area);
            return ink.count >= pixels;
        },
        timeoutMilliseconds);
    return ink;
}

}  // namespace e2e
