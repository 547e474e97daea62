/*
 * Checks the rules that decide, one window message at a time, whether a run ends. DecideDismissal
 * gets a view of the message and the run's state, the anchor that mouse movement is measured from,
 * and a platform through which it acts. The tests compare its result, the exact order of platform
 * calls and, where it matters, the anchor afterwards. Most of them send one message through
 * Dismiss with a fresh platform and anchor; two keep both across several messages, because the log
 * or the anchor has to carry over.
 */
#include "frame/dismissal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Found by argument lookup; static, so no other test file can clash with them.
static bool operator==(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }
static std::ostream& operator<<(std::ostream& os, ScreenPoint p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

using Calls = std::vector<std::string>;

// Differs from the 0, 1 and 2 that the rules themselves answer with in these tests, so this value
// shows that the result came from DefaultProcessing.
constexpr std::intptr_t kDefaultResult = 0x5A5A;
// Registered window messages get ids from 0xC000 to 0xFFFF at run time, so the rules cannot hold
// this one as a constant and receive it through the view.
constexpr std::uint32_t kAutoPlay = 0xC123;  // as registered by the system
// These three messages have no rule of their own and stand in the table below to show that they do
// not end a run.
constexpr std::uint32_t kRButtonUp = 0x0205;
constexpr std::uint32_t kLButtonDblClk = 0x0203;
constexpr std::uint32_t kMouseWheel = 0x020A;

// Logs every platform call in order and answers from its script.
class RecordingPlatform final : public DismissalPlatform {
public:
    Calls calls;
    bool cursorReadable = true;
    ScreenPoint cursor{0, 0};
    // Zero refuses the close; the tests use 1 and 2 to show that any other answer need not be
    // exactly 1 to approve it.
    std::int32_t approveAnswer = 1;
    std::int32_t verifierAnswer = 1;

    bool ReadCursor(ScreenPoint& position) override {
        // Logged before the outcome is known, so a failed read shows up in calls as well.
        calls.push_back("ReadCursor");
        if (!cursorReadable) {
            // What a failed read may leave behind; none of it may be used.
            position = {9999, -9999};
            return false;
        }
        position = cursor;
        return true;
    }
    void PostCloseRequest() override { calls.push_back("PostClose"); }
    void HideCursor() override { calls.push_back("HideCursor"); }
    std::int32_t ApproveClose() override {
        calls.push_back("ApproveClose");
        return approveAnswer;
    }
    std::int32_t Verify() override {
        calls.push_back("Verify");
        return verifierAnswer;
    }
    std::intptr_t DefaultProcessing() override {
        calls.push_back("Default");
        return kDefaultResult;
    }
};

// Each value sets at most one of the view's three state flags, and Watching leaves all three
// false. Two flags at once cannot be expressed here.
enum class State { Watching, Preview, Approved, Prompt };

const char* NameOf(State s) {
    switch (s) {
    case State::Watching: return "watching";
    case State::Preview: return "preview";
    case State::Approved: return "approved";
    case State::Prompt: return "prompt";
    }
    return "?";
}

// The defaults describe a watching run on the NT family with no verifier and no registered
// AutoPlay id, so a test sets just the fields it is about.
struct RunState {
    State state = State::Watching;
    bool win9x = false;
    bool verifier = false;
    std::uint32_t autoPlay = 0;
};

// The values are matched to the view by position. Five neighbouring ones are bool, so a changed
// field order in DismissalView could still compile and quietly swap their meaning.
DismissalView ViewOf(const RunState& s, std::uint32_t message, std::uintptr_t wParam = 0) {
    return {message,
            wParam,
            s.state == State::Preview,
            s.state == State::Approved,
            s.state == State::Prompt,
            s.win9x,
            s.verifier,
            s.autoPlay};
}

// One message through the rules, with the anchor at (100, 100).
struct Outcome {
    std::intptr_t result;
    Calls calls;
    ScreenPoint anchor;
};
// The log is copied from the platform as it stands, so a platform used for two calls would return
// the entries of both. The tests that use this helper create a new one for each message.
Outcome Dismiss(const RunState& setup, std::uint32_t message, std::uintptr_t wParam,
            RecordingPlatform& platform) {
    ScreenPoint anchor{100, 100};
    // Kept as a statement of its own so that the log and the anchor are read after the rules have
    // run.
    const std::intptr_t result =
        DecideDismissal(ViewOf(setup, message, wParam), anchor, kMouseThreshold, platform);
    return {result, platform.calls, anchor};
}

TEST(DismissalWatching, InputAndActivationRules) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::uintptr_t wParam;
        Calls calls;
        std::intptr_t result;
    };
    // The close request is posted, not carried out on the spot, and the message that caused it
    // still gets its default processing afterwards.
    const Calls postThenDefault = {"PostClose", "Default"};
    const Calls defaultOnly = {"Default"};
    // Presses act on the way down; releases, WM_CHAR and the double click do not, so one keystroke
    // does not post twice. The wParam matters for some messages: WM_POWER acts on 3 but not on 1,
    // 2 or 4, WM_ACTIVATEAPP on 0 and WM_SHOWWINDOW on 1, while WM_POWERBROADCAST acts in both of
    // its rows. WM_SETCURSOR is the one row without default processing: it returns 1 after hiding
    // the cursor.
    const std::vector<Case> cases = {
        {"WM_KEYDOWN", msg::KeyDown, 'A', postThenDefault, kDefaultResult},
        {"WM_SYSKEYDOWN", msg::SysKeyDown, 0x12, postThenDefault, kDefaultResult},
        {"WM_LBUTTONDOWN", msg::LButtonDown, 1, postThenDefault, kDefaultResult},
        {"WM_RBUTTONDOWN", msg::RButtonDown, 2, postThenDefault, kDefaultResult},
        {"WM_MBUTTONDOWN", msg::MButtonDown, 0x10, postThenDefault, kDefaultResult},
        {"WM_POWERBROADCAST 0", msg::PowerBroadcast, 0, postThenDefault, kDefaultResult},
        {"WM_POWERBROADCAST 0x12345", msg::PowerBroadcast, 0x12345, postThenDefault,
         kDefaultResult},
        {"WM_POWER 1", msg::Power, 1, defaultOnly, kDefaultResult},
        {"WM_POWER 2", msg::Power, 2, defaultOnly, kDefaultResult},
        {"WM_POWER 3", msg::Power, 3, postThenDefault, kDefaultResult},
        {"WM_POWER 4", msg::Power, 4, defaultOnly, kDefaultResult},
        {"WM_ACTIVATEAPP 0: losing activation", msg::ActivateApp, 0, postThenDefault,
         kDefaultResult},
        {"WM_ACTIVATEAPP 1", msg::ActivateApp, 1, defaultOnly, kDefaultResult},
        {"WM_SHOWWINDOW 1", msg::ShowWindow, 1, {"HideCursor", "Default"}, kDefaultResult},
        {"WM_SHOWWINDOW 0", msg::ShowWindow, 0, defaultOnly, kDefaultResult},
        {"WM_SETCURSOR: answered here", msg::SetCursor, 0, {"HideCursor"}, 1},
        {"WM_KEYUP", msg::KeyUp, 'A', defaultOnly, kDefaultResult},
        {"WM_CHAR", msg::Char, 'a', defaultOnly, kDefaultResult},
        {"WM_LBUTTONUP", msg::LButtonUp, 0, defaultOnly, kDefaultResult},
        {"WM_RBUTTONUP", kRButtonUp, 0, defaultOnly, kDefaultResult},
        {"WM_LBUTTONDBLCLK", kLButtonDblClk, 1, defaultOnly, kDefaultResult},
        {"WM_MOUSEWHEEL", kMouseWheel, 0x00780000, defaultOnly, kDefaultResult},
        {"WM_TIMER", msg::Timer, 1, defaultOnly, kDefaultResult},
        {"message id 0", 0, 0, defaultOnly, kDefaultResult},
    };
    // The rules are the same on both families when no verifier is loaded.
    for (bool win9x : {false, true}) {
        SCOPED_TRACE(win9x ? "9x family" : "NT family");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            RecordingPlatform platform;
            platform.cursor = {500, 500};  // far off: a stray read would show
            RunState setup;
            setup.win9x = win9x;
            const Outcome o = Dismiss(setup, c.message, c.wParam, platform);
            EXPECT_EQ(o.calls, c.calls);
            EXPECT_EQ(o.result, c.result);
            // None of these messages may move the anchor, since that would shift the point later
            // mouse movement is measured from.
            EXPECT_EQ(o.anchor, (ScreenPoint{100, 100}));
        }
    }
}

// The rules keep no note of a request already posted, so repeated input posts again. One platform
// serves all three messages, and its log grows by two entries for each.
TEST(DismissalWatching, EachPressPostsItsOwnCloseRequest) {
    RecordingPlatform platform;
    ScreenPoint anchor{0, 0};
    const RunState setup;
    for (std::uint32_t message : {msg::KeyDown, msg::KeyDown, msg::LButtonDown})
        DecideDismissal(ViewOf(setup, message), anchor, kMouseThreshold, platform);
    EXPECT_EQ(platform.calls,
              (Calls{"PostClose", "Default", "PostClose", "Default", "PostClose", "Default"}));
}

TEST(MovementEndsRun, SummedDistanceAboveThreshold) {
    struct Case {
        ScreenPoint anchor, position;
        std::uint32_t threshold;
        bool ends;
    };
    // The distance is |dx| + |dy| and has to exceed the threshold, not just reach it: (102, 102)
    // is 2 + 2 = 4 and stays, (103, 102) is 5 and ends the run. For (103, 97) the sum is 3 + 3 =
    // 6, where signed differences would cancel to 0. The row from -30000 to 30000 covers 60000,
    // more than a signed 16-bit number can hold. With a threshold of 0 a single pixel is enough,
    // but standing still is not.
    const std::vector<Case> cases = {
        {{100, 100}, {100, 100}, 4, false},
        {{100, 100}, {104, 100}, 4, false},
        {{100, 100}, {105, 100}, 4, true},
        {{100, 100}, {102, 102}, 4, false},
        {{100, 100}, {103, 102}, 4, true},
        {{100, 100}, {98, 98}, 4, false},
        {{100, 100}, {97, 98}, 4, true},
        {{100, 100}, {100, 95}, 4, true},
        {{100, 100}, {103, 97}, 4, true},  // opposite directions add up too
        {{-10, -10}, {-8, -12}, 4, false},
        {{-10, -10}, {-7, -12}, 4, true},
        {{-30000, 0}, {30000, 0}, 4, true},
        {{0, 0}, {1, 0}, 0, true},
        {{0, 0}, {0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor << " -> " << c.position << " threshold "
                                        << c.threshold);
        EXPECT_EQ(MovementEndsRun(c.anchor, c.position, c.threshold), c.ends);
    }
}

// The anchor stays where it is while the distance is within the threshold, so slow drift adds up
// instead of being forgotten at each message. It moves to the cursor when a close request is
// posted.
TEST(DismissalWatching, SmallMovesAddUpAgainstTheAnchor) {
    RecordingPlatform platform;
    ScreenPoint anchor{100, 100};
    const RunState setup;
    struct Step {
        ScreenPoint cursor;
        Calls calls;
        ScreenPoint anchorAfter;
    };
    // Step by step the distances are 3 + 1 = 4, 4 + 1 = 5, 1 + 1 = 2, 2 + 1 = 3 and 4 + 1 = 5, and
    // the two fives post. Had the anchor stayed at (100, 100), the third step would measure 5 + 2
    // = 7 and post as well.
    const std::vector<Step> steps = {
        {{103, 101}, {"ReadCursor", "Default"}, {100, 100}},
        {{104, 101}, {"ReadCursor", "PostClose", "Default"}, {104, 101}},
        {{105, 102}, {"ReadCursor", "Default"}, {104, 101}},  // measured from the new anchor
        {{102, 102}, {"ReadCursor", "Default"}, {104, 101}},
        {{100, 102}, {"ReadCursor", "PostClose", "Default"}, {100, 102}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "cursor " << s.cursor);
        // The log starts afresh for each step, but the anchor is carried over on purpose.
        platform.calls.clear();
        // The position reaches the rules through ReadCursor; the view built here carries no
        // coordinates of the message.
        platform.cursor = s.cursor;
        const std::intptr_t result =
            DecideDismissal(ViewOf(setup, msg::MouseMove, 0), anchor, kMouseThreshold, platform);
        EXPECT_EQ(result, kDefaultResult);
        EXPECT_EQ(platform.calls, s.calls);
        EXPECT_EQ(anchor, s.anchorAfter);
    }
}

// The fake leaves (9999, -9999) behind when the read fails. Using it would exceed the threshold,
// post a close request and move the anchor, and the two checks below would show that.
TEST(DismissalWatching, CursorThatCannotBeReadIsNoMovement) {
    RecordingPlatform platform;
    platform.cursorReadable = false;
    const Outcome o = Dismiss(RunState{}, msg::MouseMove, 0, platform);
    EXPECT_EQ(o.calls, (Calls{"ReadCursor", "Default"}));
    EXPECT_EQ(o.anchor, (ScreenPoint{100, 100}));
}

// On the 9x family a close request has to pass ApproveClose, unless the run is a preview or
// already approved. A refusal returns 0 and skips default processing, which for WM_CLOSE would
// destroy the window.
TEST(DismissalClose, GateOnThe9xFamily) {
    struct Case {
        const char* what;
        State state;
        bool win9x;
        std::int32_t approve;
        bool cursorReadable;
        Calls calls;
        std::intptr_t result;
        ScreenPoint anchor;
    };
    // After a refusal the anchor moves to the cursor. Left at (100, 100) with the cursor at (300,
    // 200), the distance would be 200 + 100 = 300, and the next mouse message would ask for a
    // close again. If the cursor cannot be read, the old anchor is kept. The rows without a gate
    // have an approve answer of 0, so a gate asked by mistake would change their result.
    const std::vector<Case> cases = {
        {"refused: answer 0, anchor to the cursor", State::Watching, true, 0, true,
         {"ApproveClose", "ReadCursor"}, 0, {300, 200}},
        {"refused, cursor unreadable: anchor stays", State::Watching, true, 0, false,
         {"ApproveClose", "ReadCursor"}, 0, {100, 100}},
        {"approved with 1: default processing", State::Watching, true, 1, true,
         {"ApproveClose", "Default"}, kDefaultResult, {100, 100}},
        {"approved with 2: default processing", State::Watching, true, 2, true,
         {"ApproveClose", "Default"}, kDefaultResult, {100, 100}},
        // The real gate refuses at once while a prompt runs.
        {"during a prompt: through the gate all the same", State::Prompt, true, 0, true,
         {"ApproveClose", "ReadCursor"}, 0, {300, 200}},
        {"NT family: no gate", State::Watching, false, 0, true, {"Default"}, kDefaultResult,
         {100, 100}},
        {"NT family during a prompt: no gate", State::Prompt, false, 0, true, {"Default"},
         kDefaultResult, {100, 100}},
        {"preview: no gate", State::Preview, true, 0, true, {"Default"}, kDefaultResult,
         {100, 100}},
        {"already approved: no gate", State::Approved, true, 0, true, {"Default"},
         kDefaultResult, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPlatform platform;
        platform.approveAnswer = c.approve;
        platform.cursorReadable = c.cursorReadable;
        platform.cursor = {300, 200};
        RunState setup;
        setup.state = c.state;
        setup.win9x = c.win9x;
        // A verifier is loaded in every row, yet none expects a Verify call: the close rule itself
        // asks ApproveClose and nothing else.
        setup.verifier = true;
        const Outcome o = Dismiss(setup, msg::Close, 0, platform);
        EXPECT_EQ(o.calls, c.calls);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.anchor, c.anchor);
    }
}

TEST(DismissalPromptRequest, AnsweredByTheVerifierOnThe9xFamily) {
    struct Case {
        const char* what;
        State state;
        bool win9x, verifier;
        std::int32_t verifierAnswer;
        Calls calls;
        std::intptr_t result;
    };
    // The verifier's answer is handed back as it is, so 2 stays 2 and is not turned into 1. With
    // no verifier on the 9x family the answer is 1 without any platform call; these rows script a
    // verifier answer of 0, so the 1 cannot have come from there. On the NT family, in a preview
    // and after approval the message is nothing special and gets default processing.
    const std::vector<Case> cases = {
        {"no verifier: 1", State::Watching, true, false, 0, {}, 1},
        {"verifier answering 2: passed back", State::Watching, true, true, 2, {"Verify"}, 2},
        {"verifier answering 0", State::Watching, true, true, 0, {"Verify"}, 0},
        // The gate sends the request with the prompt flag already set.
        {"during the prompt", State::Prompt, true, true, 1, {"Verify"}, 1},
        {"during the prompt, no verifier", State::Prompt, true, false, 0, {}, 1},
        {"NT family", State::Watching, false, true, 1, {"Default"}, kDefaultResult},
        {"NT family, no verifier", State::Watching, false, false, 1, {"Default"},
         kDefaultResult},
        {"preview", State::Preview, true, true, 1, {"Default"}, kDefaultResult},
        {"approved", State::Approved, true, true, 1, {"Default"}, kDefaultResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPlatform platform;
        platform.verifierAnswer = c.verifierAnswer;
        RunState setup;
        setup.state = c.state;
        setup.win9x = c.win9x;
        setup.verifier = c.verifier;
        const Outcome o = Dismiss(setup, msg::App, 0, platform);
        EXPECT_EQ(o.calls, c.calls);
        EXPECT_EQ(o.result, c.result);
    }
}

// Outside watching no rule acts: preview and approved send everything to
// default processing, a prompt sends input there.
TEST(DismissalNotWatching, InputGetsDefaultProcessingOnly) {
    // WM_CLOSE, the prompt request and the AutoPlay message are left out because they still have
    // rules of their own during a prompt.
    const std::uint32_t input[] = {msg::KeyDown,     msg::SysKeyDown,  msg::LButtonDown,
                                   msg::RButtonDown, msg::MButtonDown, msg::PowerBroadcast,
                                   msg::MouseMove,   msg::SetCursor,   msg::ShowWindow,
                                   msg::ActivateApp, msg::Power};
    for (State state : {State::Preview, State::Approved, State::Prompt}) {
        SCOPED_TRACE(NameOf(state));
        for (std::uint32_t message : input) {
            SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << message);
            RecordingPlatform platform;
            // The cursor is 400 + 400 = 800 away from the anchor, so a movement rule that still
            // ran would post a close request.
            platform.cursor = {500, 500};
            RunState setup;
            setup.state = state;
            // The 9x family, a verifier and a registered id are all set, so that a rule depending
            // on one of them has its chance to act.
            setup.win9x = true;
            setup.verifier = true;
            setup.autoPlay = kAutoPlay;
            // The wParam that would make each rule act.
            const std::uintptr_t wParam = message == msg::ActivateApp ? 0
                                          : message == msg::Power     ? 3
                                                                      : 1;
            const Outcome o = Dismiss(setup, message, wParam, platform);
            // The exact log also rules out quiet side effects, such as reading the cursor on a
            // mouse move or hiding it on WM_SETCURSOR.
            EXPECT_EQ(o.calls, Calls{"Default"});
            EXPECT_EQ(o.result, kDefaultResult);
            EXPECT_EQ(o.anchor, (ScreenPoint{100, 100}));
        }
    }
}

// This rule comes before the state checks: preview, approved and prompt post a close request just
// as watching does. Default processing is not called, so the result is the rule's own answer.
TEST(DismissalAutoPlay, PostsInEveryStateAndCancelsWhileGuarded) {
    for (State state : {State::Watching, State::Preview, State::Approved, State::Prompt}) {
        for (bool verifier : {false, true}) {
            SCOPED_TRACE(testing::Message() << NameOf(state) << (verifier ? ", verifier" : ""));
            RecordingPlatform platform;
            RunState setup;
            setup.state = state;
            setup.win9x = true;
            setup.verifier = verifier;
            setup.autoPlay = kAutoPlay;
            const Outcome o = Dismiss(setup, kAutoPlay, 0, platform);
            EXPECT_EQ(o.calls, Calls{"PostClose"});
            // The answer depends on the verifier alone, 1 with one loaded and 0 without, and is
            // the same in all four states.
            EXPECT_EQ(o.result, verifier ? 1 : 0);
        }
    }
}

TEST(DismissalAutoPlay, OnlyTheRegisteredId) {
    struct Case {
        const char* what;
        std::uint32_t registered, message;
    };
    // A registered id of 0 means that there is none. A plain comparison would then match message
    // id 0 and post a close request, so the first row needs the zero case to be excluded. The
    // second row sends 0xC124 while 0xC123 is registered, which must not match either.
    const std::vector<Case> cases = {
        {"none registered, message id 0", 0, 0},
        {"another registered message", kAutoPlay, kAutoPlay + 1},
        {"message id 0 while one is registered", kAutoPlay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Watching and preview cover both ways to default processing: past all the rules without a
        // match, and straight there because of the state.
        for (State state : {State::Watching, State::Preview}) {
            SCOPED_TRACE(NameOf(state));
            RecordingPlatform platform;
            RunState setup;
            setup.state = state;
            setup.win9x = true;
            setup.verifier = true;
            setup.autoPlay = c.registered;
            const Outcome o = Dismiss(setup, c.message, 0, platform);
            EXPECT_EQ(o.calls, Calls{"Default"});
            EXPECT_EQ(o.result, kDefaultResult);
        }
    }
}

}  // namespace
