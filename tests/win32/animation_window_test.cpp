// AnimationWindowProc on a real window, with the frame's last stage replaced
// by a recorder.
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "animation/animation_window_proc.h"
#include "animation/gdi_line_surface.h"
#include "recording_default_saver_handling.h"
#include "registry_fixture.h"
#include "settings/color_settings_store.h"

namespace {

constexpr const char* kKey = "Software\\Brintolle\\Tolvenra";
constexpr int kWidth = 800, kHeight = 600;

class AnimationWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;  // 0x2B, as the saver's
        wc.lpfnWndProc = AnimationWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "TolvenraAnimationTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    void SetUp() override {
        reg::DeleteVendorKey();
        reg::SetDword(kKey, "rb", 11);
        reg::SetDword(kKey, "gb", 22);
        // 300 does not fit in a byte: the settings keep it whole, while the preference takes 300 %
        // 256 = 44.
        reg::SetDword(kKey, "bb", 300);
        Create();
    }

    // Makes a window whose WM_CREATE runs inside CreateWindowExA, so the globals are reset and the
    // stored colours must be in place before that call. The two clock readings bracket it to bound
    // the seed. animationState is not reset here; tests see what creation left in it.
    void Create() {
        colorSettings = ColorSettings{};
        recordedHandling = RecordingSaverHandling{};
        timeBefore = static_cast<std::uint32_t>(std::time(nullptr));
        window = CreateWindowExA(0, "TolvenraAnimationTest", "t", WS_POPUP | WS_VISIBLE, 0, 0,
                                 kWidth, kHeight, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        timeAfter = static_cast<std::uint32_t>(std::time(nullptr));
        ASSERT_NE(window, nullptr);
        Pump();  // let the background be painted before anything is drawn
    }

    void TearDown() override {
        // A test may have destroyed the window already. The loop then discards what is queued
        // without dispatching it, including the WM_QUIT that destruction posts, so it can't
        // satisfy a later test's check for one.
        if (IsWindow(window)) DestroyWindow(window);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        reg::DeleteVendorKey();
    }

    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER) continue;  // ticks only when a test asks
            DispatchMessageA(&msg);
        }
    }

    COLORREF Pixel(int x, int y) const {
        const HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }

    HWND window = nullptr;
    std::uint32_t timeBefore = 0, timeAfter = 0;
};

TEST_F(AnimationWindow, CreationLoadsColoursSeedsFromTheClockAndFixesTheSize) {
    EXPECT_EQ(colorSettings.red, 11u);
    EXPECT_EQ(colorSettings.green, 22u);
    EXPECT_EQ(colorSettings.blue, 300u);
    EXPECT_EQ(animationState.width, kWidth);
    EXPECT_EQ(animationState.height, kHeight);
    EXPECT_EQ(animationState.radius, 0);
    // The state still equals the seed only while nothing has been drawn from it, so this also
    // requires that creation uses no random number.
    EXPECT_GE(randomSource.state, timeBefore);
    EXPECT_LE(randomSource.state, timeAfter);
    EXPECT_TRUE(recordedHandling.Saw(WM_CREATE)) << "WM_CREATE is passed on";

    // A resize later does not reach the animation.
    SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(animationState.width, kWidth);
}

TEST_F(AnimationWindow, CreationStartsTimer32767OfOneSecond) {
    const DWORD start = GetTickCount();
    DWORD firstTick = 0;
    MSG msg;
    while (GetTickCount() - start < 5000 && firstTick == 0) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == 32767)
                firstTick = GetTickCount();
            DispatchMessageA(&msg);
        } else {
            Sleep(10);
        }
    }
    ASSERT_NE(firstTick, 0u) << "no tick of timer 32767 within 5 s";
    // The timer was already running when start was read, and tick counts are coarse, so a
    // one-second timer can appear a little short of 1000 ms.
    EXPECT_GE(firstTick - start, 800u) << "the interval is a second, not less";
    EXPECT_TRUE(KillTimer(window, 32767)) << "the timer's id is 32767";
}

TEST_F(AnimationWindow, CreateAndTimerGiveWhatTheNextStageGives) {
    // The recorder gives back the answer set for a message; odd values show that the procedure
    // returns it instead of a result of its own.
    recordedHandling.answers[WM_TIMER] = 0x5A5A;
    EXPECT_EQ(SendMessageA(window, WM_TIMER, 32767, 0), 0x5A5A);
    recordedHandling.answers[WM_CREATE] = 0x1234;
    CREATESTRUCTA cs = {};
    // Called directly because CreateWindowExA doesn't hand WM_CREATE's result back to its caller.
    EXPECT_EQ(AnimationWindowProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)), 0x1234);
    recordedHandling.answers[WM_USER + 5] = 77;
    EXPECT_EQ(SendMessageA(window, WM_USER + 5, 1, 2), 77);
    const HandledMessage last = recordedHandling.seen.back();
    EXPECT_EQ(last.message, static_cast<UINT>(WM_USER + 5));
    EXPECT_EQ(last.wParam, 1u);
    EXPECT_EQ(last.lParam, 2);
}

TEST_F(AnimationWindow, StoredColoursArePreferredHalfway) {
    EXPECT_TRUE(animationState.preference.present);
    EXPECT_EQ(animationState.preference.red, 11);
    EXPECT_EQ(animationState.preference.green, 22);
    EXPECT_EQ(animationState.preference.blue, 300 % 256);
    // Tick 2 of the year-2000 run draws (156, 131, 247) before the mixing.
    SeedRandom(randomSource, 946684800u);
    SendMessageA(window, WM_TIMER, 32767, 0);
    SendMessageA(window, WM_TIMER, 32767, 0);
    const Figure& f = figureTable[0];
    // Integer halves: 167 / 2 = 83, 153 / 2 = 76, 291 / 2 = 145. Blue shows the byte wrap, since
    // 300 clamped to 255 would give 251.
    EXPECT_EQ(RGB(f.penRed, f.penGreen, f.penBlue),
              RGB((156 + 11) / 2, (131 + 22) / 2, (247 + 44) / 2));
    // Mixing must draw no random number of its own, or the sequence and with it this radius would
    // shift.
    EXPECT_EQ(animationState.radius, 60) << "the radii are those of the run without settings";
}

TEST_F(AnimationWindow, OneStoredValueIsAPreferenceNoneIsNot) {
    struct Case { bool storeGreen; bool present; };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.storeGreen);
        // Colours are read at WM_CREATE, so each case needs a new window; the old one goes first
        // because Create overwrites the handle.
        DestroyWindow(window);
        reg::DeleteVendorKey();
        if (c.storeGreen) reg::SetDword(kKey, "gb", 200);
        Create();
        EXPECT_EQ(animationState.preference.present, c.present);
        EXPECT_EQ(animationState.preference.green, c.storeGreen ? 200 : 0);
        // Red is 0 in both cases, once as part of a preference and once without any, so a zero
        // colour alone doesn't tell whether one is present.
        EXPECT_EQ(animationState.preference.red, 0);
    }
}

TEST_F(AnimationWindow, TickDrawsTheFigureInItsPenColourOntoTheWindow) {
    // Without stored colours, tick 2 of the year-2000 run: radius 32, 10
    // points, pen (156, 131, 247).
    DestroyWindow(window);
    // SetUp's stored colours would be mixed into the pen, so they go and a fresh window loads
    // none.
    reg::DeleteVendorKey();
    Create();
    SeedRandom(randomSource, 946684800u);
    SendMessageA(window, WM_TIMER, 32767, 0);
    // The radius left by tick 1 is the one tick 2 draws with; after tick 2 the state already holds
    // 60.
    ASSERT_EQ(animationState.radius, 32);
    SendMessageA(window, WM_TIMER, 32767, 0);
    // GDI batches a thread's drawing calls; the flush has them carried out before pixels are read.
    GdiFlush();

    const Figure& f = figureTable[0];
    ASSERT_EQ(RGB(f.penRed, f.penGreen, f.penBlue), RGB(156, 131, 247));
    ASSERT_EQ(f.centreX, 400);
    ASSERT_EQ(f.centreY, 300);
    // Every line starts at a point 1..9 and its first pixel is drawn.
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pixel(f.pointX[i], f.pointY[i]), RGB(156, 131, 247));
    }
    // Point 0 only ever ends lines, and a line leaves its end pixel out.
    EXPECT_EQ(Pixel(f.pointX[0], f.pointY[0]), RGB(0, 0, 0));
    // A figure of radius 32 around (400, 300) stays far from this corner, so it must keep the
    // black background.
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0));
}

TEST_F(AnimationWindow, TickRestoresThePenOfTheWindowsOwnContext) {
    const HPEN mine = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    const HDC dc = GetDC(window);
    // The class has CS_OWNDC, so this pen stays selected after ReleaseDC and is what the procedure
    // finds when it gets the context.
    const HGDIOBJ original = SelectObject(dc, mine);
    ReleaseDC(window, dc);
    for (int i = 0; i < 3; ++i) SendMessageA(window, WM_TIMER, 32767, 0);
    const HDC again = GetDC(window);
    EXPECT_EQ(again, dc) << "the class's own DC persists";
    EXPECT_EQ(GetCurrentObject(again, OBJ_PEN), mine);
    // GDI does not delete a pen that is selected in a context, so mine is taken out first.
    SelectObject(again, original);
    ReleaseDC(window, again);
    DeleteObject(mine);
}

// Records the pens the GDI surface made, to see each one released.
class PenWatchingSurface {
public:
    using Pen = HPEN;
    explicit PenWatchingSurface(HDC dc) : gdi_(dc) {}
    Pen CreatePen(std::uint32_t colour) {
        const Pen pen = gdi_.CreatePen(colour);
        made.push_back(pen);
        return pen;
    }
    Pen SelectPen(Pen pen) { return gdi_.SelectPen(pen); }
    void MoveTo(std::int32_t x, std::int32_t y) { gdi_.MoveTo(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) { gdi_.LineTo(x, y); }
    void DeletePen(Pen pen) { gdi_.DeletePen(pen); }
    std::vector<HPEN> made;

private:
    GdiLineSurface gdi_;
};

TEST(GdiLineSurface, EveryPenADrawMakesIsReleased) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);

    PenWatchingSurface surface(dc);
    RandomSource random;
    Figure figure;
    figure.centreX = figure.centreY = 100;
    DrawFigure(figure, kColourPass, surface, 80, 30, random);
    DrawFigure(figure, kBlackPass, surface, 50, 20, random);
    ASSERT_EQ(surface.made.size(), 2u);
    for (HPEN made : surface.made) {
        // GetObjectType also returns 0 for a null handle, so a failed creation would pass the next
        // check as a released pen.
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(GetObjectType(made), 0u) << "pen still exists after the draw";
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);

    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The id is ignored: 1 and 0xBEEF advance the seeded run exactly as 32767 does, to 32 and then 60.
TEST_F(AnimationWindow, TimerOfAnyIdRunsAFullTick) {
    SeedRandom(randomSource, 946684800u);
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(animationState.radius, 32);
    SendMessageA(window, WM_TIMER, 0xBEEF, 0);
    EXPECT_EQ(animationState.radius, 60);
}

TEST_F(AnimationWindow, DestroyStopsTheTimerPostsQuitAndIsNotPassedOn) {
    recordedHandling.seen.clear();
    // Called directly so the window survives: real destruction would remove its timers anyway, and
    // KillTimer below would prove nothing about the handler.
    EXPECT_EQ(AnimationWindowProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_FALSE(recordedHandling.Saw(WM_DESTROY));
    EXPECT_FALSE(KillTimer(window, 32767)) << "timer 32767 is already gone";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

}  // namespace
