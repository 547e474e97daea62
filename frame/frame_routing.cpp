#include "frame/frame_routing.h"

namespace {

bool IsWatchedInput(std::uint32_t message) {
    switch (message) {
    case msg::KeyDown: case msg::SysKeyDown: case msg::MouseMove:
    case msg::LButtonDown: case msg::RButtonDown: case msg::MButtonDown: return true;
    default: return false;
    }
}

FrameDecision Answer(std::intptr_t value) {
    FrameDecision d;
    d.route = FrameRoute::Answer;
    d.answer = value;
    return d;
}

FrameDecision Route(FrameRoute route) {
    FrameDecision d;
    d.route = route;
    return d;
}

}  // namespace

FrameDecision RouteFrameMessage(const FrameView& v) {
    const bool fullScreen = !v.preview;
    FrameDecision d;  // pass on
    switch (v.message) {
    case msg::Create:
        d.detachInputMethod = true;
        d.readMouseAnchor = true;
        d.hideCursor = fullScreen;
        return d;
    case msg::Destroy:
        d.restoreInputMethod = true;
        d.postQuit = true;
        return d;
    case msg::SetText:
        return Answer(0);  // the title stays as created
    case msg::Paint:
        if (v.closeApproved) return Route(FrameRoute::DefaultProcess);
        d.hideCursor = fullScreen;
        return d;
    case msg::Help:
    case msg::ContextMenu:
        if (v.preview) {
            FrameDecision h = Route(FrameRoute::HandToParent);
            h.answer = 1;
            return h;
        }
        return d;
    case msg::SysCommand:
        // The whole value is compared: SC_SCREENSAVE + 2 is passed on.
        if (fullScreen && (v.wParam == sc::NextWindow || v.wParam == sc::PrevWindow ||
                           v.wParam == sc::ScreenSave))
            return Answer(0);
        return d;
    case msg::Timer:
        if (v.closeApproved) return Answer(0);  // no tick once closing
        if (v.preview && v.previewParentGone) {
            // The preview ends with its parent; a parent destroyed while the
            // preview was being created can leave it behind, orphaned.
            FrameDecision gone = Answer(0);
            gone.destroyWindow = true;
            return gone;
        }
        d.yieldFirst = true;
        return d;
    default:
        if (IsWatchedInput(v.message) && v.closeApproved) return Route(FrameRoute::DefaultProcess);
        return d;
    }
}
