#pragma once
#include <cstdint>

#include "frame/messages.h"

// What the frame's routing looks at, copied from the state and the message.
struct FrameView {
    std::uint32_t message;
    std::uintptr_t wParam;
    bool preview;
    bool closeApproved;
    // A preview whose parent is gone (read for timer messages only).
    bool previewParentGone = false;
};

enum class FrameRoute {
    PassOn,          // to AnimationWindowProc, its result returned
    Answer,          // answered here with `answer`, nothing further
    DefaultProcess,  // straight to DefWindowProcA
    HandToParent,    // preview help: posted to the parent, answered 1
};

struct FrameDecision {
    FrameRoute route = FrameRoute::PassOn;
    std::intptr_t answer = 0;
    // Work done before the route is taken, in this order.
    bool detachInputMethod = false;
    bool readMouseAnchor = false;
    bool restoreInputMethod = false;
    bool postQuit = false;
    bool hideCursor = false;
    bool yieldFirst = false;  // Sleep(0) before a tick
    bool destroyWindow = false;
};

// The frame's routing table: the first stage of the saver window's chain.
FrameDecision RouteFrameMessage(const FrameView& view);

// Whether a quit message ends the message loop. While a password guards the
// run and the saver window stands, only an approved close may end it: a quit
// posted from outside would get past the password. The loop's own quit
// comes once the window is gone.
constexpr bool QuitEndsRun(bool saverWindowExists, bool passwordProtected, bool closeApproved) {
    return !(saverWindowExists && passwordProtected && !closeApproved);
}
