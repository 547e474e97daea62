/*
 * Tests the frame window's message decisions as plain values, without a window. RouteFrameMessage
 * takes a message, its wParam and the state of the run, and returns a FrameDecision: a route, an
 * answer and flags for side effects. The main table runs each message through the four
 * combinations of preview and approved close, comparing decisions as text made by Describe. Small
 * builder functions supply the expected decisions. Two further tests cover when a quit message
 * ends the run, and how a preview whose parent has gone is destroyed at a timer tick.
 */
#include "frame/frame_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages the frame does not name; they must pass in every state.
constexpr std::uint32_t kSysKeyUp = 0x0105;
constexpr std::uint32_t kLButtonDblClk = 0x0203;
constexpr std::uint32_t kRButtonUp = 0x0205;
constexpr std::uint32_t kMouseWheel = 0x020A;

// The whole decision as one line, so a failure shows every field at once.
std::string Describe(const FrameDecision& d) {
    std::string s;
    switch (d.route) {
    case FrameRoute::PassOn: s = "pass on"; break;
    case FrameRoute::Answer: s = "answer " + std::to_string(d.answer); break;
    case FrameRoute::DefaultProcess: s = "default"; break;
    case FrameRoute::HandToParent: s = "to parent, answer " + std::to_string(d.answer); break;
    }
    // These two routes have no answer of their own to give, so a nonzero one is added to the text
    // and makes the comparison fail.
    if (d.route == FrameRoute::PassOn || d.route == FrameRoute::DefaultProcess) {
        if (d.answer != 0) s += " (stray answer " + std::to_string(d.answer) + ")";
    }
    if (d.detachInputMethod) s += " +detachIme";
    if (d.readMouseAnchor) s += " +readAnchor";
    if (d.restoreInputMethod) s += " +restoreIme";
    if (d.postQuit) s += " +postQuit";
    if (d.hideCursor) s += " +hideCursor";
    if (d.yieldFirst) s += " +sleep0";
    return s;
}

// The default decision passes the message on with no side effects; Created, Destroyed and Tick
// begin from the same defaults and only set flags.
FrameDecision Pass() { return {}; }
FrameDecision AnswerWith(std::intptr_t value) {
    FrameDecision d;
    d.route = FrameRoute::Answer;
    d.answer = value;
    return d;
}
FrameDecision Default() {
    FrameDecision d;
    d.route = FrameRoute::DefaultProcess;
    return d;
}
// Used for help and context menu requests in a preview: the parent gets the message and the sender
// gets 1.
FrameDecision ToParent() {
    FrameDecision d;
    d.route = FrameRoute::HandToParent;
    d.answer = 1;
    return d;
}
// Takes its argument by value, so it can wrap another builder's result, as the full-screen
// WM_PAINT row does with Pass().
FrameDecision HidingCursor(FrameDecision d) {
    d.hideCursor = true;
    return d;
}
// The input method is detached and the mouse anchor read in both modes; the cursor is hidden only
// in full screen.
FrameDecision Created(bool hideCursor) {
    FrameDecision d;
    d.detachInputMethod = true;
    d.readMouseAnchor = true;
    d.hideCursor = hideCursor;
    return d;
}
FrameDecision Destroyed() {
    FrameDecision d;
    d.restoreInputMethod = true;
    d.postQuit = true;
    return d;
}
// An ordinary tick is still passed on, but with a yield beforehand. Once the close is approved,
// the tick is answered with 0 and there is no yield.
FrameDecision Tick() {
    FrameDecision d;
    d.yieldFirst = true;
    return d;
}

TEST(RouteFrameMessage, EveryRowInEveryState) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::uintptr_t wParam;
        // One expected decision for each combination of mode and approval, in the order the states
        // array below uses.
        FrameDecision fullScreen, fullScreenApproved, preview, previewApproved;
    };
    // Approval changes painting, key presses, mouse movement and button presses from passing on to
    // default processing, while releases and WM_CHAR pass in every state. The key-down row
    // carrying the SC_SCREENSAVE value shows that wParam is matched only for system commands.
    // Those are compared whole: SC_SCREENSAVE is swallowed in full screen, but SC_SCREENSAVE + 2
    // passes.
    const std::vector<Case> cases = {
        {"WM_CREATE", msg::Create, 0, Created(true), Created(true), Created(false), Created(false)},
        {"WM_DESTROY", msg::Destroy, 0, Destroyed(), Destroyed(), Destroyed(), Destroyed()},
        {"WM_SETTEXT", msg::SetText, 0, AnswerWith(0), AnswerWith(0), AnswerWith(0),
         AnswerWith(0)},
        {"WM_PAINT", msg::Paint, 0, HidingCursor(Pass()), Default(), Pass(), Default()},
        {"WM_HELP", msg::Help, 0, Pass(), Pass(), ToParent(), ToParent()},
        {"WM_CONTEXTMENU", msg::ContextMenu, 0x1234, Pass(), Pass(), ToParent(), ToParent()},

        {"WM_KEYDOWN", msg::KeyDown, 'A', Pass(), Default(), Pass(), Default()},
        {"WM_SYSKEYDOWN", msg::SysKeyDown, 0x12, Pass(), Default(), Pass(), Default()},
        {"WM_MOUSEMOVE", msg::MouseMove, 0, Pass(), Default(), Pass(), Default()},
        {"WM_LBUTTONDOWN", msg::LButtonDown, 1, Pass(), Default(), Pass(), Default()},
        {"WM_RBUTTONDOWN", msg::RButtonDown, 2, Pass(), Default(), Pass(), Default()},
        {"WM_MBUTTONDOWN", msg::MButtonDown, 0x10, Pass(), Default(), Pass(), Default()},
        {"WM_KEYDOWN whose key code looks like SC_SCREENSAVE", msg::KeyDown, sc::ScreenSave,
         Pass(), Default(), Pass(), Default()},

        {"WM_KEYUP", msg::KeyUp, 'A', Pass(), Pass(), Pass(), Pass()},
        {"WM_SYSKEYUP", kSysKeyUp, 0x12, Pass(), Pass(), Pass(), Pass()},
        {"WM_CHAR", msg::Char, 'a', Pass(), Pass(), Pass(), Pass()},
        {"WM_LBUTTONUP", msg::LButtonUp, 0, Pass(), Pass(), Pass(), Pass()},
        {"WM_RBUTTONUP", kRButtonUp, 0, Pass(), Pass(), Pass(), Pass()},
        {"WM_LBUTTONDBLCLK", kLButtonDblClk, 1, Pass(), Pass(), Pass(), Pass()},
        {"WM_MOUSEWHEEL", kMouseWheel, 0x00780000, Pass(), Pass(), Pass(), Pass()},

        {"SC_SCREENSAVE", msg::SysCommand, sc::ScreenSave, AnswerWith(0), AnswerWith(0), Pass(),
         Pass()},
        {"SC_NEXTWINDOW", msg::SysCommand, sc::NextWindow, AnswerWith(0), AnswerWith(0), Pass(),
         Pass()},
        {"SC_PREVWINDOW", msg::SysCommand, sc::PrevWindow, AnswerWith(0), AnswerWith(0), Pass(),
         Pass()},
        {"SC_SCREENSAVE + 2: the low bits are not masked", msg::SysCommand, sc::ScreenSave + 2,
         Pass(), Pass(), Pass(), Pass()},
        {"SC_NEXTWINDOW + 1", msg::SysCommand, sc::NextWindow + 1, Pass(), Pass(), Pass(), Pass()},
        {"SC_CLOSE", msg::SysCommand, sc::Close, Pass(), Pass(), Pass(), Pass()},

        {"WM_TIMER", msg::Timer, 1, Tick(), AnswerWith(0), Tick(), AnswerWith(0)},

        {"WM_CLOSE", msg::Close, 0, Pass(), Pass(), Pass(), Pass()},
        {"WM_SETCURSOR", msg::SetCursor, 0, Pass(), Pass(), Pass(), Pass()},
        {"WM_ACTIVATEAPP", msg::ActivateApp, 0, Pass(), Pass(), Pass(), Pass()},
        {"WM_POWERBROADCAST is not one of the six", msg::PowerBroadcast, 4, Pass(), Pass(), Pass(),
         Pass()},
        {"WM_APP", msg::App, 0, Pass(), Pass(), Pass(), Pass()},
        {"a registered message", 0xC123, 0, Pass(), Pass(), Pass(), Pass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct State {
            const char* name;
            bool preview, approved;
            // A reference into the table row, which outlives the states array built from it.
            const FrameDecision& expected;
        };
        const State states[] = {
            {"full screen", false, false, c.fullScreen},
            {"full screen, approved", false, true, c.fullScreenApproved},
            {"preview", true, false, c.preview},
            {"preview, approved", true, true, c.previewApproved},
        };
        for (const State& s : states) {
            SCOPED_TRACE(s.name);
            // The fifth value, whether the preview's parent has gone, is left at its default here;
            // the parent test at the end of the file sets it.
            const FrameDecision d = RouteFrameMessage({c.message, c.wParam, s.preview, s.approved});
            EXPECT_EQ(Describe(d), Describe(s.expected));
        }
    }
}

}  // namespace

namespace {

// A quit is ignored in just one situation: the window exists, the run is guarded and no close has
// been approved. Changing any one of the three lets the quit end the run, as the second, third and
// fourth rows each show.
TEST(QuitEndsRun, OnlyAnApprovedCloseEndsAGuardedRunWhileItsWindowStands) {
    struct Case { bool windowExists, guarded, approved, ends; };
    const Case cases[] = {
        {true, true, false, false},   // a quit from outside a guarded run
        {true, true, true, true},     // approved: the close is under way
        {false, true, false, true},   // the window is gone: the loop's own quit
        {true, false, false, true},   // no password: any quit ends the run
        {false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowExists << c.guarded << c.approved);
        EXPECT_EQ(QuitEndsRun(c.windowExists, c.guarded, c.approved), c.ends);
    }
}

}  // namespace

namespace {

TEST(FrameRouting, APreviewWithoutItsParentEndsAtItsNextTick) {
    // The column destroys expects the window to be destroyed, and ticks expects the message to be
    // passed on as a normal tick.
    struct Case { bool preview, approved, parentGone, destroys; std::intptr_t answer; bool ticks; };
    const Case cases[] = {
        {true, false, true, true, 0, false},
        {true, false, false, false, 0, true},
        {false, false, true, false, 0, true},   // full screen has no parent to lose
        {true, true, true, false, 0, false},    // closing already: no tick either way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preview << c.approved << c.parentGone);
        // wParam is the timer's identifier. It is 32767 here and 1 in the big table, and both
        // tick, so the routing does not depend on it.
        const FrameDecision d = RouteFrameMessage({msg::Timer, 32767, c.preview, c.approved, c.parentGone});
        EXPECT_EQ(d.destroyWindow, c.destroys);
        EXPECT_EQ(d.route == FrameRoute::PassOn, c.ticks);
        // A tick that is passed on has no answer to compare.
        if (!c.ticks) {
            EXPECT_EQ(d.answer, c.answer);
        }
    }
    // Same live preview with its parent gone, but a paint message: the window must stay until the
    // next tick.
    const FrameDecision other = RouteFrameMessage({msg::Paint, 0, true, false, true});
    EXPECT_FALSE(other.destroyWindow) << "only a tick looks at the parent";
}

}  // namespace
