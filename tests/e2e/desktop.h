#pragma once
// The desktop as a user meets it: input through the system's input queue,
// and the screen as GDI reads it back.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace e2e {

void PressKey(WORD virtualKey);  // down and up
// down and up with MOUSEEVENTF_LEFTDOWN / ..._LEFTUP and the like.
void PressMouseButton(DWORD downFlag, DWORD upFlag);
// Puts the cursor on (x, y) exactly and has the system report the move
// as mouse input. Gives false if the cursor did not land there.
bool MoveMouseTo(int x, int y);
POINT CursorPosition();

struct Screenshot {
    RECT area = {};
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row from the top
    int width() const { return area.right - area.left; }
    int height() const { return area.bottom - area.top; }
    // In screen coordinates.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y - area.top) * width() + (x - area.left)];
    }
};
Screenshot CaptureScreen(const RECT& area);
RECT ScreenRect();

// Where the drawing lies: every pixel that is not black.
struct Ink {
    long count = 0;
    double centreX = 0, centreY = 0;  // mean position of the inked pixels
    RECT bounds = {};                 // their bounding box, in screen coordinates
};
Ink InkIn(const Screenshot& shot, const RECT& region);

// The ink in `area` once at least `pixels` of it show, or what there is
// when `timeoutMilliseconds` run out.
Ink WaitForInk(const RECT& area, long pixels, DWORD timeoutMilliseconds);

}  // namespace e2e
