// The floor the saver is measured against: the least program that draws what
// the saver draws. It makes the same topmost black popup over the whole
// screen and, once a second, issues the same drawing calls through the same
// core and GDI surface, and does nothing else: no frame rules, no dialog, no
// registry. Built and linked like the saver (its own entry, no C runtime
// start-up). Its arguments are ignored.
#include <windows.h>

#include <ctime>

#include "animation/animation_tick.h"
#include "animation/gdi_line_surface.h"

namespace {

constexpr char kFloorClass[] = "TolvenraBenchFloor";
constexpr char kFloorTitle[] = "Floor";

AnimationState state;
RandomSource random;
Figure figure;

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT client = {};
        GetClientRect(window, &client);
        StartAnimation(state, random, client.right - client.left, client.bottom - client.top,
                       static_cast<std::uint32_t>(std::time(nullptr)));
        SetTimer(window, AnimationTimerId, kAnimationIntervalMs, nullptr);
        break;
    }
    case WM_TIMER: {
        const HDC dc = GetDC(window);
        GdiLineSurface surface(dc);
        RunAnimationTick(state, figure, random, surface);
        ReleaseDC(window, dc);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunFloor(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kFloorClass;
    if (RegisterClassA(&windowClass) == 0) return 1;

    const HWND window = CreateWindowExA(WS_EX_TOPMOST, kFloorClass, kFloorTitle, WS_POPUP | WS_VISIBLE,
                                        0, 0, GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                                        nullptr);
    if (window == nullptr) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

}  // namespace

// The same entry as the saver's: x87 at extended precision, stack aligned.
extern "C" __attribute__((force_align_arg_pointer, noreturn, used)) void TolvenraStart() {
    __asm__ volatile("fninit");
    ExitProcess(static_cast<UINT>(RunFloor(GetModuleHandleA(nullptr))));
}
