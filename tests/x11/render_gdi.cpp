// The Windows picture to hold the X11 module's against: a borderless window
// at the screen's top left whose client area shows TICKS ticks of the
// animation from SEED, drawn by GDI through the product's line surface.
//
//   render_gdi WIDTH HEIGHT TICKS SEED READY_FILE [RED GREEN BLUE]
//
// With RED GREEN BLUE the colour preference is set, as the stored settings
// set it.
// Every WM_PAINT draws the whole picture again from the seed, so a repaint
// gives the same pixels. READY_FILE is written once the first paint is
// done; the window stays until it is closed or a minute has passed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "animation/animation_tick.h"
#include "animation/gdi_line_surface.h"

namespace {

struct Picture {
    int width, height, ticks;
    unsigned seed;
    const char* readyFile;
    bool ready;
    PenPreference preference;
};
Picture picture;

void PaintPicture(HDC dc) {
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, picture.width, picture.height, picture.seed);
    state.preference = picture.preference;
    GdiLineSurface surface(dc);
    for (int i = 0; i < picture.ticks; ++i) RunAnimationTick(state, figure, random, surface);
}

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        PaintPicture(dc);
        EndPaint(window, &paint);
        GdiFlush();
        if (!picture.ready) {
            picture.ready = true;
            if (FILE* file = std::fopen(picture.readyFile, "w")) std::fclose(file);
        }
        return 0;
    }
    case WM_TIMER: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 9) {
        std::fprintf(stderr, "usage: render_gdi WIDTH HEIGHT TICKS SEED READY_FILE [RED GREEN BLUE]\n");
        return 2;
    }
    picture = {std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
               static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)), argv[5], false, {}};
    if (argc == 9) {
        picture.preference = MakePenPreference(true, std::strtoul(argv[6], nullptr, 10),
                                               std::strtoul(argv[7], nullptr, 10),
                                               std::strtoul(argv[8], nullptr, 10));
    }

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PictureWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "TolvenraGdiPicture";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "picture",
                                        WS_POPUP | WS_VISIBLE, 0, 0, picture.width,
                                        picture.height, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
    if (window == nullptr) return 1;
    SetTimer(window, 1, 60000, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
