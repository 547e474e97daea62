// The real saver window, in this process, ticked far longer than a user
// ever watches it: what a tick takes it must give back.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "animation/animation_window_proc.h"
#include "frame/saver_state.h"
#include "frame/saver_window.h"

namespace {

constexpr int kEarlyTick = 1000;
constexpr int kLastTick = 100000;
// Small, so that a tick's lines cost little, yet wide enough for the radius
// to grow and tall enough for it to pass through all three point counts.
constexpr int kWidth = 40, kHeight = 200;
constexpr const char* kVendorKey = "Software\\Brintolle";

// Wine's GetGuiResources is a stub that gives 0, so the live GDI objects
// are counted from the handle table instead: a handle value with an empty
// upper word names whatever object holds that slot.
int LiveGdiObjects() {
    int live = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++live;
    return live;
}

// Wine leaves PrivateUsage at 0; the committed bytes show as PagefileUsage.
struct Figures {
    int gdiObjects;
    SIZE_T pagefile, workingSet;
};

Figures Measure() {
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                            sizeof memory);
    return {LiveGdiObjects(), memory.PagefileUsage, memory.WorkingSetSize};
}

unsigned long Kib(SIZE_T bytes) { return static_cast<unsigned long>(bytes / 1024); }

void Print(const char* when, const Figures& f) {
    std::printf("[ soak     ] %-13s GDI objects %d, pagefile %lu KiB, working set %lu KiB\n", when,
                f.gdiObjects, Kib(f.pagefile), Kib(f.workingSet));
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class Soak : public testing::Test {
protected:
    void SetUp() override {
        vendorKeyExisted = RegOpenKeyExA(HKEY_CURRENT_USER, kVendorKey, 0, KEY_READ, &probe) == ERROR_SUCCESS;
        if (vendorKeyExisted) RegCloseKey(probe);

        const HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA host = {};
        host.lpfnWndProc = HostProc;
        host.hInstance = instance;
        host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        host.lpszClassName = "TolvenraSoakHost";
        ASSERT_NE(RegisterClassA(&host), 0);
        // The saver's own class and chain, in the preview form: input cannot
        // end the run while the test owns the desktop.
        WNDCLASSA saver = {};
        saver.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
        saver.lpfnWndProc = FrameWindowProc;
        saver.hInstance = instance;
        saver.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        saver.lpszClassName = kSaverClassName;
        ASSERT_NE(RegisterClassA(&saver), 0);

        saverState.instance = instance;
        saverState.previewMode = true;
        parent = CreateWindowExA(0, "TolvenraSoakHost", "soak host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                 kHeight, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent, nullptr);
        window = CreateWindowExA(0, kSaverClassName, kPreviewTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                 0, 0, kWidth, kHeight, parent, nullptr, instance, nullptr);
        ASSERT_NE(window, nullptr);
        saverState.saverWindow = window;
        Pump();
    }

    void TearDown() override {
        if (parent != nullptr) DestroyWindow(parent);
        Pump();
        UnregisterClassA(kSaverClassName, GetModuleHandleA(nullptr));
        UnregisterClassA("TolvenraSoakHost", GetModuleHandleA(nullptr));
        if (!vendorKeyExisted) {
            RegDeleteTreeA(HKEY_CURRENT_USER, kVendorKey);
            RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKey);
        }
    }

    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    HKEY probe = nullptr;
    bool vendorKeyExisted = false;
    HWND parent = nullptr, window = nullptr;
};

TEST_F(Soak, HundredThousandTicksLeaveGdiObjectsAndMemoryFlat) {
    // The count must see an object come and go, or flat figures prove nothing.
    const int before = LiveGdiObjects();
    HPEN pens[16];
    for (HPEN& pen : pens) pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_EQ(LiveGdiObjects(), before + 16) << "the handle-table count misses new pens";
    for (HPEN pen : pens) DeleteObject(pen);
    ASSERT_EQ(LiveGdiObjects(), before);
    // Likewise the memory figures must see a MiB come.
    const Figures bare = Measure();
    constexpr SIZE_T kMib = 1024 * 1024;
    auto* block = static_cast<volatile char*>(VirtualAlloc(nullptr, kMib, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    for (SIZE_T i = 0; i < kMib; i += 4096) block[i] = 1;
    const Figures touched = Measure();
    VirtualFree(const_cast<char*>(block), 0, MEM_RELEASE);
    ASSERT_GE(touched.pagefile, bare.pagefile + kMib) << "PagefileUsage misses committed memory";
    ASSERT_GE(touched.workingSet, bare.workingSet + kMib) << "WorkingSetSize misses touched memory";
    std::printf("[ soak     ] GetGuiResources(GR_GDIOBJECTS) gives %lu here\n",
                GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));

    int wraps = 0, maxRadius = 0, previous = animationState.radius;
    Figures early = {};
    const DWORD start = GetTickCount();
    for (int tick = 1; tick <= kLastTick; ++tick) {
        SendMessageA(window, WM_TIMER, AnimationTimerId, 0);
        if (animationState.radius < previous) ++wraps;
        previous = animationState.radius;
        if (previous > maxRadius) maxRadius = previous;
        // The window's own timer and paints go on as in a real run.
        if (tick % 1000 == 0) Pump();
        if (tick == kEarlyTick) early = Measure();
    }
    const DWORD elapsed = GetTickCount() - start;
    const Figures late = Measure();
    Print("tick 1,000:", early);
    Print("tick 100,000:", late);
    std::printf("[ soak     ] %d ticks in %lu ms (%d x %d window), radius up to %d, %d restarts from 0\n",
                kLastTick, elapsed, kWidth, kHeight, maxRadius, wraps);

    ASSERT_TRUE(IsWindow(window));
    // The ticks really drew through the chain: the radius went round many times.
    EXPECT_GT(maxRadius, 150);
    EXPECT_GT(wraps, 10);
    EXPECT_EQ(late.gdiObjects, early.gdiObjects);
    // A leak of a few bytes a tick would be hundreds of KiB by now.
    constexpr SIZE_T kSlack = 64 * 1024;
    EXPECT_LE(late.pagefile, early.pagefile + kSlack);
    EXPECT_LE(late.workingSet, early.workingSet + 4 * kSlack);
}

}  // namespace
