// The least a full-screen saver can be: a topmost black popup over the whole
// screen and a message loop. With "/timer" it also runs a 1000 ms timer that
// does nothing, the floor for what the saver costs while it runs. Any other
// argument ("/s") is ignored.
#include <windows.h>

#include <cstring>

namespace {

constexpr char kFloorClass[] = "TolvenraBenchFloor";
constexpr char kFloorTitle[] = "Floor";

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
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
    // No callback: the WM_TIMER goes to DefWindowProcA, which ignores it.
    if (std::strstr(commandLine, "/timer") != nullptr) SetTimer(window, 1, 1000, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
