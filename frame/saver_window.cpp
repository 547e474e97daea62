/*
 * Creates the saver's window, full screen or inside the preview's parent, and runs its message
 * loop. FrameWindowProc copies the state into a view, lets RouteFrameMessage decide, carries out
 * the side effects, and then answers or passes the message on. Window creation already sends
 * messages through it, so previewMode, the password service and the AutoPlay message are set up
 * beforehand. After the loop the password service is released and the quit code becomes the mode's
 * result.
 */
#include "frame/saver_window.h"

#include "animation/animation_window_proc.h"
#include "frame/command_line.h"
#include "frame/frame_routing.h"
#include "frame/password_service.h"
#include "frame/saver_state.h"
#include "frame/system_library.h"

static_assert(msg::Create == WM_CREATE && msg::Destroy == WM_DESTROY && msg::SetText == WM_SETTEXT &&
                  msg::Paint == WM_PAINT && msg::Help == WM_HELP &&
                  msg::ContextMenu == WM_CONTEXTMENU && msg::SysCommand == WM_SYSCOMMAND &&
                  msg::Timer == WM_TIMER,
              "message ids");
static_assert(sc::NextWindow == SC_NEXTWINDOW && sc::PrevWindow == SC_PREVWINDOW &&
                  sc::ScreenSave == SC_SCREENSAVE && sc::Close == SC_CLOSE,
              "system commands");

namespace {

constexpr UINT kSaverClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
static_assert(kSaverClassStyle == 0x2B, "");

struct WindowForm {
    DWORD exStyle, style;
    const char* title;
    int x, y, width, height;
};

WindowForm PreviewForm(HWND parent) {
    RECT client = {};
    GetClientRect(parent, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kPreviewTitle, 0, 0, client.right,
            client.bottom};
}

WindowForm FullScreenForm() {
    RECT box = {};
    const HDC screen = GetDC(nullptr);
    GetClipBox(screen, &box);
    ReleaseDC(nullptr, screen);
    // The box need not start at 0, so the size is a difference: from -1280 to 1920 the width is
    // 3200.
    return {WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
            kFullScreenTitle, box.left, box.top, box.right - box.left, box.bottom - box.top};
}

bool BringRunningSaverForward() {
    // Previews share the class name; the full-screen title keeps them from being taken for a
    // running saver.
    const HWND running = FindWindowA(kSaverClassName, kFullScreenTitle);
    if (running == nullptr || !IsWindow(running)) return false;
    SetForegroundWindow(running);
    return true;
}

// The saver takes keys, not text: the input method is detached while it
// runs, and only if the program already has it loaded.
void DetachInputMethod(HWND window) {
    saverState.imeModule = GetModuleHandleA("IMM32.DLL");
    if (saverState.imeModule == nullptr) return;
    saverState.imeAssociate =
        SystemEntry<ImmAssociateContextEntry>(saverState.imeModule, "ImmAssociateContext");
    if (saverState.imeAssociate == nullptr) return;
    // Associating a null context detaches the input method and returns the previous context, kept
    // for RestoreInputMethod.
    saverState.savedImeContext = saverState.imeAssociate(window, nullptr);
}

void RestoreInputMethod(HWND window) {
    // Each test covers a point where detaching may have stopped early; without a saved context
    // there is nothing to put back.
    if (saverState.imeModule && saverState.imeAssociate && saverState.savedImeContext)
        saverState.imeAssociate(window, saverState.savedImeContext);
}

// A position that cannot be read leaves the anchor where it was.
void ReadMouseAnchor() {
    POINT p;
    if (GetCursorPos(&p)) saverState.mouseAnchor = {p.x, p.y};
}

// Help in the preview belongs to the settings page that hosts it.
void HandToParent(HWND window, UINT message, LPARAM lParam) {
    const HWND parent = GetParent(window);
    if (parent != nullptr && IsWindow(parent))
        PostMessageA(parent, message, reinterpret_cast<WPARAM>(parent), lParam);
}

bool PreviewParentGone(HWND window) {
    const HWND parent = GetParent(window);
    return parent == nullptr || !IsWindow(parent);
}

}  // namespace

LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Once a tick is enough to notice a preview left without its parent.
    const bool parentGone = saverState.previewMode && message == WM_TIMER && PreviewParentGone(window);
    const FrameDecision d = RouteFrameMessage(
        {message, wParam, saverState.previewMode, saverState.closeApproved != 0, parentGone});
    // The effects run in the order FrameDecision declares them, before the route is taken.
    if (d.detachInputMethod) DetachInputMethod(window);
    if (d.readMouseAnchor) ReadMouseAnchor();
    if (d.restoreInputMethod) RestoreInputMethod(window);
    if (d.postQuit) PostQuitMessage(0);
    if (d.hideCursor) SetCursor(nullptr);
    if (d.yieldFirst) Sleep(0);
    // DestroyWindow sends WM_DESTROY back through this procedure before it returns, so the nested
    // call restores the input method and posts the quit.
    if (d.destroyWindow) DestroyWindow(window);
    switch (d.route) {
    case FrameRoute::Answer: return d.answer;
    case FrameRoute::DefaultProcess: return DefWindowProcA(window, message, wParam, lParam);
    case FrameRoute::HandToParent: HandToParent(window, message, lParam); return d.answer;
    case FrameRoute::PassOn: break;
    }
    return AnimationWindowProc(window, message, wParam, lParam);
}

std::int32_t RunSaverWindow(HWND parent) {
    WNDCLASSA windowClass = {};
    windowClass.hIcon = LoadIconA(saverState.instance, MAKEINTRESOURCEA(100));
    // With a class cursor, default processing would bring the pointer back on mouse moves after
    // SetCursor(nullptr) had hidden it.
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kSaverClassName;
    windowClass.hInstance = saverState.instance;
    windowClass.style = kSaverClassStyle;
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;

    WindowForm form;
    if (parent != nullptr) {
        form = PreviewForm(parent);
        saverState.previewMode = true;
    } else {
        form = FullScreenForm();
        // This comes before the password service is loaded, so the early return has nothing to
        // release.
        if (BringRunningSaverForward()) return 0;
        LoadPasswordService();
    }

    saverState.autoPlayQueryMessage =
        saverState.win9xFamily ? RegisterWindowMessageA("QueryCancelAutoPlay") : 0;

    // If registration or creation fails, saverWindow stays null, the loop is skipped and the code
    // still reaches the unload below.
    if (RegisterClassA(&windowClass) != 0) {
        saverState.saverWindow =
            CreateWindowExA(form.exStyle, kSaverClassName, form.title, form.style, form.x, form.y,
                            form.width, form.height, parent, nullptr, saverState.instance, nullptr);
    }

    // No window, no run: the mode could not run.
    std::int32_t result = kModeCannotRun;
    if (saverState.saverWindow != nullptr) {
        // A preview leaves the foreground with the window that hosts it.
        if (parent == nullptr) SetForegroundWindow(saverState.saverWindow);
        // A preview can lose its window without a WM_DESTROY of its own (a
        // parent in another process dying while the window is being made);
        // a thread timer wakes the loop once a second to notice.
        const UINT_PTR watch = parent != nullptr ? SetTimer(nullptr, 0, 1000, nullptr) : 0;
        MSG message = {};
        for (;;) {
            // GetMessageA gives -1 on a failure; only the quit message gives 0.
            const BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got < 0) break;
            if (got == 0) {
                // With a verifier loaded, the window standing and no approval, the quit is dropped
                // and the loop goes on. IsWindow is asked because the stored handle stays non-null
                // after the window is destroyed.
                if (QuitEndsRun(IsWindow(saverState.saverWindow) != FALSE,
                                saverState.passwordVerifier != nullptr,
                                saverState.closeApproved != 0))
                    break;
                continue;
            }
            // A thread timer's messages carry no window. Matching that and the id leaves the saver
            // window's own ticks to be dispatched.
            if (watch != 0 && message.hwnd == nullptr && message.message == WM_TIMER &&
                message.wParam == watch) {
                if (!IsWindow(saverState.saverWindow)) {
                    // wParam still holds the timer's id, and the result is read from it below;
                    // clearing it makes the exit code 0.
                    message.wParam = 0;
                    break;
                }
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (watch != 0) KillTimer(nullptr, watch);
        result = static_cast<std::int32_t>(message.wParam);
    }
    // This also runs when no window was made, so the running flag does not stay raised.
    UnloadPasswordService();
    return result;
}
