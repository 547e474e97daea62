/*
 * Connects the saver window to the dismissal rules. DefaultSaverHandling packs the message and the
 * shared saverState into a view, and DecideDismissal picks the outcome, calling back through
 * WindowDismissal for whatever needs Windows. The result becomes the window procedure's answer to
 * the message.
 */
#include "frame/default_saver_handling.h"

#include "frame/dismissal.h"
#include "frame/password_service.h"
#include "frame/saver_state.h"

// The rules compare against their own msg constants; a mismatch with the Windows headers stops the
// build here.
static_assert(msg::Close == WM_CLOSE && msg::ShowWindow == WM_SHOWWINDOW &&
                  msg::ActivateApp == WM_ACTIVATEAPP && msg::SetCursor == WM_SETCURSOR &&
                  msg::Power == WM_POWER && msg::KeyDown == WM_KEYDOWN &&
                  msg::SysKeyDown == WM_SYSKEYDOWN && msg::MouseMove == WM_MOUSEMOVE &&
                  msg::LButtonDown == WM_LBUTTONDOWN && msg::RButtonDown == WM_RBUTTONDOWN &&
                  msg::MButtonDown == WM_MBUTTONDOWN && msg::PowerBroadcast == WM_POWERBROADCAST &&
                  msg::App == WM_APP,
              "message ids");
static_assert(kPowerEndsRun == PWR_CRITICALRESUME, "");

namespace {

class WindowDismissal final : public DismissalPlatform {
public:
    WindowDismissal(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        : window_(window), message_(message), wParam_(wParam), lParam_(lParam) {}

    // On failure the position is left unset, so callers must test the result before reading it.
    bool ReadCursor(ScreenPoint& position) override {
        POINT p;
        if (!GetCursorPos(&p)) return false;
        position = {p.x, p.y};
        return true;
    }
    // Posted, not sent: the close arrives as a later message, after the current one has been
    // answered.
    void PostCloseRequest() override { PostMessageA(window_, WM_CLOSE, 0, 0); }
    void HideCursor() override { SetCursor(nullptr); }
    std::int32_t ApproveClose() override { return ::ApproveClose(window_); }
    // Calls through the pointer without a null test; DecideDismissal gets here only when
    // verifierLoaded is true.
    std::int32_t Verify() override { return saverState.passwordVerifier(window_); }
    std::intptr_t DefaultProcessing() override {
        return DefWindowProcA(window_, message_, wParam_, lParam_);
    }

private:
    HWND window_;
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

}  // namespace

LRESULT CALLBACK DefaultSaverHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The initialisers are positional, so swapping two of the flags would still compile.
    const DismissalView view{message,
                             wParam,
                             saverState.previewMode,
                             saverState.closeApproved != 0,
                             saverState.passwordPromptActive,
                             saverState.win9xFamily,
                             saverState.passwordVerifier != nullptr,
                             saverState.autoPlayQueryMessage};
    WindowDismissal platform(window, message, wParam, lParam);
    // The anchor is passed by reference, so a moved anchor carries over to later mouse messages.
    return DecideDismissal(view, saverState.mouseAnchor, saverState.mouseThreshold, platform);
}
