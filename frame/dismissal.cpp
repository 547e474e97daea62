#include "frame/dismissal.h"

namespace {

std::uint32_t Distance(std::int32_t a, std::int32_t b) {
    // Wrapping 32-bit arithmetic, as the rule is stated; no signed overflow.
    const std::uint32_t d = static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b);
    return static_cast<std::int32_t>(d) < 0 ? 0u - d : d;
}

std::intptr_t Tail(const DismissalView& v, DismissalPlatform& platform) {
    if (v.autoPlayMessage != 0 && v.message == v.autoPlayMessage) {
        // Asked whether AutoPlay may run: the saver goes either way, and
        // cancels AutoPlay while a password guards the session.
        platform.PostCloseRequest();
        return v.verifierLoaded ? 1 : 0;
    }
    return platform.DefaultProcessing();
}

// Step 5: true when the message was answered (WM_SETCURSOR), else go on.
bool ApplyInputRules(const DismissalView& v, ScreenPoint& anchor, std::uint32_t threshold,
                     DismissalPlatform& platform) {
    switch (v.message) {
    case msg::ShowWindow:
        if (v.wParam != 0) platform.HideCursor();
        return false;
    case msg::ActivateApp:
        if (v.wParam == 0) platform.PostCloseRequest();
        return false;
    case msg::SetCursor:
        platform.HideCursor();
        return true;
    case msg::Power:
        if (v.wParam == kPowerEndsRun) platform.PostCloseRequest();
        return false;
    case msg::KeyDown: case msg::SysKeyDown: case msg::LButtonDown: case msg::RButtonDown:
    case msg::MButtonDown: case msg::PowerBroadcast:
        platform.PostCloseRequest();
        return false;
    case msg::MouseMove: {
        // The message's own coordinates are not used: the cursor is read. A
        // position that cannot be read counts as no movement.
        ScreenPoint position;
        if (platform.ReadCursor(position) && MovementEndsRun(anchor, position, threshold)) {
            platform.PostCloseRequest();
            anchor = position;
        }
        return false;
    }
    default: return false;
    }
}

}  // namespace

bool MovementEndsRun(ScreenPoint anchor, ScreenPoint position, std::uint32_t threshold) {
    const std::uint32_t distance = Distance(position.x, anchor.x) + Distance(position.y, anchor.y);
    return distance > threshold;
}

std::intptr_t DecideDismissal(const DismissalView& v, ScreenPoint& anchor, std::uint32_t threshold,
                              DismissalPlatform& platform) {
    if (v.preview || v.closeApproved) return Tail(v, platform);

    if (v.message == msg::Close && v.win9xFamily) {
        if (platform.ApproveClose() == 0) {
            // Refused: movement is measured afresh from where the cursor is.
            ScreenPoint position;
            if (platform.ReadCursor(position)) anchor = position;
            return 0;
        }
        return Tail(v, platform);
    }
    if (v.message == msg::App && v.win9xFamily) {
        return v.verifierLoaded ? platform.Verify() : 1;
    }
    if (v.promptActive) return Tail(v, platform);
    if (ApplyInputRules(v, anchor, threshold, platform)) return 1;
    return Tail(v, platform);
}
