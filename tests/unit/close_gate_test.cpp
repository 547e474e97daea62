/*
 * Drives ApproveCloseThrough with a scripted platform and checks its return value, the shared
 * frame fields and the exact order of platform calls. The platform stands in for clock, timer
 * queue, prompt and cursor, and its prompt moves the clock forward and can dispatch a nested close
 * request. Fields holds what survives between calls: the approval, the prompt flag and the tick at
 * which the last prompt ended. Tests that call the gate more than once rely on these values and
 * clear just the call log in between.
 */
#include "frame/close_gate.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The frame state's fields the gate works on, at their process-start values.
struct Fields {
    std::int32_t closeApproved = 0;
    bool passwordPromptActive = false;
    std::uint32_t lastPromptTick = kNoPromptYet;
    bool verifierLoaded = true;

    // The tests look for the gate's results in Fields, so its writes have to reach these members
    // and not copies.
    CloseGateFields Gate() {
        return {closeApproved, passwordPromptActive, lastPromptTick, verifierLoaded};
    }
};

// A clock, a window's queue of timer messages and a scripted prompt; logs
// every call in order.
class ScriptedPlatform final : public CloseGatePlatform {
public:
    // Keeps a reference to the same Fields the gate works on, so the prompt can record their
    // values halfway through a call. Fields must outlive the platform.
    explicit ScriptedPlatform(Fields& fields) : fields_(fields) {}

    Calls calls;
    std::uint32_t now = 0;
    std::uint32_t promptLasts = 1500;  // ms the user spends in the prompt
    // Zero is a refusal, so a test that sets no answer gets a refused prompt.
    std::int32_t answer = 0;
    std::deque<int> pendingTimers;
    std::function<void()> duringPrompt;  // messages dispatched by the prompt

    // What the rest of the frame saw while the prompt was up.
    bool promptFlagDuringPrompt = false;
    // Starts at -1 to tell a prompt that was not shown from one that saw the approval at 0.
    std::int32_t approvedDuringPrompt = -1;
    std::size_t timersLeftAtPrompt = 0;

    std::uint32_t Now() override {
        calls.push_back("Now");
        return now;
    }
    // The call is logged even when the queue is empty, so the log counts attempts and the queue
    // shows what was removed.
    void DropPendingTimerMessage() override {
        calls.push_back("DropTimer");
        if (!pendingTimers.empty()) pendingTimers.pop_front();
    }
    // Records flag, approval and queue before anything is dispatched, then runs the nested
    // messages, and moves the clock last. The gate's next Now therefore returns the end of the
    // prompt, not its start.
    std::int32_t AskPassword() override {
        calls.push_back("AskPassword");
        promptFlagDuringPrompt = fields_.passwordPromptActive;
        approvedDuringPrompt = fields_.closeApproved;
        timersLeftAtPrompt = pendingTimers.size();
        // Once only: a gate that prompted again would recurse for ever.
        const std::function<void()> dispatch = std::move(duringPrompt);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly before
        // the callback can come back here.
        duringPrompt = nullptr;
        if (dispatch) dispatch();
        now += promptLasts;
        return answer;
    }
    void HideCursor() override { calls.push_back("HideCursor"); }

private:
    Fields& fields_;
};

// The first Now serves the quiet-time check and the second stamps the end of the prompt. Both
// timer drops come before the prompt opens.
const Calls kPromptAccepted = {"Now", "DropTimer", "DropTimer", "AskPassword", "Now"};
// On a refusal the cursor is hidden before the end tick is read.
const Calls kPromptRefused = {"Now", "DropTimer", "DropTimer", "AskPassword", "HideCursor", "Now"};

// Without a verifier there is nothing to ask, so the approval is set to 1 and the prompt fields
// keep their initial values.
TEST(CloseGate, WithoutVerifierApprovesAtOnce) {
    Fields fields;
    fields.verifierLoaded = false;
    ScriptedPlatform platform(fields);
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 1);
    EXPECT_EQ(fields.closeApproved, 1);
    EXPECT_TRUE(platform.calls.empty()) << "no clock, no prompt";
    EXPECT_EQ(fields.lastPromptTick, kNoPromptYet);
    EXPECT_FALSE(fields.passwordPromptActive);
}

// The answer is passed on unchanged, both as the return value and in closeApproved; any nonzero
// value counts as acceptance, including -1.
TEST(CloseGate, PromptAnswerBecomesTheApproval) {
    struct Case {
        const char* what;
        std::int32_t answer;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"accepted with 1", 1, kPromptAccepted},
        {"accepted with 2: kept as it came", 2, kPromptAccepted},
        {"accepted with -1", -1, kPromptAccepted},
        {"refused: the cursor is hidden again", 0, kPromptRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields;
        ScriptedPlatform platform(fields);
        platform.now = 5000;
        platform.promptLasts = 3000;
        platform.answer = c.answer;
        EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), c.answer);
        EXPECT_EQ(platform.calls, c.calls);
        EXPECT_EQ(fields.closeApproved, c.answer);
        EXPECT_FALSE(fields.passwordPromptActive);
        EXPECT_TRUE(platform.promptFlagDuringPrompt);
        // The approval stays 0 until the answer is in, so code running under the prompt can't take
        // the close as granted.
        EXPECT_EQ(platform.approvedDuringPrompt, 0);
        EXPECT_EQ(fields.lastPromptTick, 8000u) << "read when the prompt ended";
    }
}

// A request is refused while less than 200 ms have passed since the last prompt ended. Unsigned
// subtraction carries this over the wrap: from 96 ms before it to tick 100 is 196 ms, refused, and
// to tick 104 is 200 ms, prompted. The no-prompt mark needs its own test, because 10 - 0xFFFFFFFF
// wraps to 11 and would look like a recent prompt.
TEST(CloseGate, QuietTimeAfterAPrompt) {
    struct Case {
        const char* what;
        std::uint32_t lastPromptTick, now;
        bool prompts;
    };
    const std::vector<Case> cases = {
        {"same tick", 10000, 10000, false},
        {"199 ms after", 10000, 10199, false},
        {"200 ms after", 10000, 10200, true},
        {"an hour after", 10000, 10000 + 3600000, true},
        {"tick 0 is a real prompt end", 0, 199, false},
        {"no prompt yet", kNoPromptYet, 10, true},
        {"no prompt yet, at tick 0xFFFFFFFF", kNoPromptYet, 0xFFFFFFFFu, true},
        {"ended 96 ms before the wrap, asked 100 ms after", 0u - 96u, 100, false},
        {"ended 96 ms before the wrap, asked 104 ms after", 0u - 96u, 104, true},
        {"ended 1 ms before the wrap, asked at 0", 0xFFFFFFFEu, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields;
        fields.lastPromptTick = c.lastPromptTick;
        ScriptedPlatform platform(fields);
        platform.now = c.now;
        platform.answer = 0;
        platform.promptLasts = 700;
        const std::int32_t result = ApproveCloseThrough(fields.Gate(), platform);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fields.closeApproved, 0);
        EXPECT_FALSE(fields.passwordPromptActive);
        if (c.prompts) {
            EXPECT_EQ(platform.calls, kPromptRefused);
            // The sum wraps like the clock: asked at 0xFFFFFFFF, the prompt ends at tick 699.
            EXPECT_EQ(fields.lastPromptTick, c.now + 700u);
        } else {
            EXPECT_EQ(platform.calls, Calls{"Now"}) << "refused without a prompt";
            // A refusal without a prompt leaves the old end tick, including a real 0, untouched.
            EXPECT_EQ(fields.lastPromptTick, c.lastPromptTick);
        }
    }
}

TEST(CloseGate, RefusalDoesNotExtendTheQuietTime) {
    Fields fields;
    ScriptedPlatform platform(fields);
    platform.now = 9000;
    platform.promptLasts = 1000;
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 0);  // prompt ends at 10000
    ASSERT_EQ(fields.lastPromptTick, 10000u);

    platform.calls.clear();
    platform.now = 10150;
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 0);
    EXPECT_EQ(platform.calls, Calls{"Now"});
    EXPECT_EQ(fields.lastPromptTick, 10000u);

    // Measured from 10000, not from the refusal at 10150.
    platform.calls.clear();
    // This is 200 ms after the prompt but just 50 ms after the refusal, so a gate that restarted
    // the period on refusal would fail here.
    platform.now = 10200;
    platform.answer = 1;
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 1);
    EXPECT_EQ(platform.calls, kPromptAccepted);
}

TEST(CloseGate, PromptEndingAtTheLastTickLeavesNoPromptMark) {
    Fields fields;
    ScriptedPlatform platform(fields);
    // The prompt ends exactly at 0xFFFFFFFF, the value that also means no prompt yet.
    platform.now = 0xFFFFFFFFu - 2000;
    platform.promptLasts = 2000;
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 0);
    EXPECT_EQ(fields.lastPromptTick, kNoPromptYet);

    // 50 ms later: an ordinary end would refuse this, the mark prompts.
    platform.calls.clear();
    platform.now = 49;
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 0);
    EXPECT_EQ(platform.calls, kPromptRefused);
    EXPECT_EQ(fields.lastPromptTick, 49u + 2000u);
}

// Two messages at most are taken, from the front: of 1, 2, 3 the third stays. An empty queue is no
// error.
TEST(CloseGate, DropsTwoPendingTimersBeforeThePrompt) {
    struct Case {
        std::deque<int> pending, left;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{1}, {}},
        {{1, 2}, {}},
        {{1, 2, 3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pending.size() << " pending");
        Fields fields;
        ScriptedPlatform platform(fields);
        platform.pendingTimers = c.pending;
        ApproveCloseThrough(fields.Gate(), platform);
        EXPECT_EQ(platform.timersLeftAtPrompt, c.left.size()) << "dropped before the prompt";
        // The same remainder after the call shows that nothing more was dropped once the prompt
        // had closed.
        EXPECT_EQ(platform.pendingTimers, c.left);
    }
}

// A running prompt or an earlier approval is tested before the verifier and the clock. The return
// value is 0 even when closeApproved is already 1 or 2, so it tells whether this call approved the
// close, not whether the close stands approved.
TEST(CloseGate, ReentryReturnsZeroWithoutPrompting) {
    struct Case {
        const char* what;
        std::int32_t closeApproved;
        bool promptActive, verifier;
    };
    const std::vector<Case> cases = {
        {"prompt in progress", 0, true, true},
        {"prompt in progress, no verifier", 0, true, false},
        {"already approved with 1", 1, false, true},
        {"already approved with 2, no verifier", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields;
        fields.closeApproved = c.closeApproved;
        fields.passwordPromptActive = c.promptActive;
        fields.verifierLoaded = c.verifier;
        fields.lastPromptTick = 1234;
        ScriptedPlatform platform(fields);
        // Far beyond 200 ms after tick 1234, so the quiet time can't be the cause of the refusal.
        platform.now = 100000;
        EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 0);
        EXPECT_TRUE(platform.calls.empty());
        EXPECT_EQ(fields.closeApproved, c.closeApproved);
        EXPECT_EQ(fields.passwordPromptActive, c.promptActive);
        EXPECT_EQ(fields.lastPromptTick, 1234u);
    }
}

// The gate must raise passwordPromptActive before it calls AskPassword; otherwise the nested
// request would open a second prompt.
TEST(CloseGate, CloseRequestDuringThePromptIsRefusedAtOnce) {
    Fields fields;
    ScriptedPlatform platform(fields);
    platform.now = 20000;
    platform.answer = 1;
    std::int32_t nested = -1;
    Calls nestedCalls;
    platform.duringPrompt = [&] {
        // AskPassword has already logged itself, so the log holds four entries here and whatever
        // follows belongs to the nested request.
        const std::size_t before = platform.calls.size();
        nested = ApproveCloseThrough(fields.Gate(), platform);
        nestedCalls.assign(platform.calls.begin() + static_cast<std::ptrdiff_t>(before),
                           platform.calls.end());
    };
    EXPECT_EQ(ApproveCloseThrough(fields.Gate(), platform), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(nestedCalls.empty()) << "no second prompt";
    // The outer call finishes with its usual sequence and its own answer, undisturbed by the
    // nested refusal.
    EXPECT_EQ(platform.calls, kPromptAccepted);
    EXPECT_EQ(fields.closeApproved, 1);
}

}  // namespace
