// Runs of messages through the dismissal rules, each in a state of its
// own, against a platform whose answers come from the input.
//
// Input: a header (AutoPlay byte: 0 none, else the id 0xC000 + byte;
// threshold byte: below 0x80 the product's 4, else a raw 4-byte threshold
// follows; the anchor's x and y, 4 bytes each), then records until the
// input ends: flags (bit 0 preview, 1 closing approved, 2 prompt active,
// 3 9x family, 4 verifier loaded, 5 cursor unreadable, 6 cursor given raw,
// 7 wParam's bits above 32 set on a 64-bit build), a message selector, a
// wParam selector (past its table, a raw message of 4 or wParam of 8 bytes
// follows), the cursor (raw: x and y of 4 bytes; else one signed byte
// each, added to the anchor), and the signed bytes that ApproveClose and
// the verifier answer.
#include <vector>

#include "frame/dismissal.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::intptr_t kDefaultAnswer = 0x5A5A5A;
constexpr std::uint32_t kAutoPlayEntry = 0xFFFFFFFFu;  // stands for the header's id

// Messages the rules have no name for.
constexpr std::uint32_t kLButtonDblClk = 0x0203;
constexpr std::uint32_t kMouseWheel = 0x020A;

// Mouse movement three times over: most of the rules' state is the anchor.
const std::uint32_t kMessages[] = {
    msg::Close,       msg::App,         msg::ShowWindow,  msg::ActivateApp,
    msg::SetCursor,   msg::Power,       msg::KeyDown,     msg::SysKeyDown,
    msg::LButtonDown, msg::RButtonDown, msg::MButtonDown, msg::PowerBroadcast,
    msg::MouseMove,   msg::MouseMove,   msg::MouseMove,   msg::KeyUp,
    msg::Char,        msg::LButtonUp,   msg::Create,      msg::Timer,
    kLButtonDblClk,   kMouseWheel,      0x0000,           kAutoPlayEntry};
const std::uintptr_t kWParams[] = {0, 1, 2, 3, 4, 'A', ~std::uintptr_t{0}};
constexpr std::size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];
constexpr std::size_t kWParamCount = sizeof kWParams / sizeof kWParams[0];
constexpr std::uintptr_t kHighBits = ~std::uintptr_t{0} ^ std::uintptr_t{0xFFFFFFFFu};

enum class Call { ReadCursor, PostClose, HideCursor, ApproveClose, Verify, Default };

class ScriptedPlatform final : public DismissalPlatform {
public:
    std::vector<Call> calls;
    bool cursorReadable = true;
    ScreenPoint cursor;
    std::int32_t approveAnswer = 1;
    std::int32_t verifyAnswer = 1;

    bool ReadCursor(ScreenPoint& position) override {
        calls.push_back(Call::ReadCursor);
        if (!cursorReadable) {
            position = {0x7FFFFFFF, -0x7FFFFFFF - 1};  // left behind by a failed read
            return false;
        }
        position = cursor;
        return true;
    }
    void PostCloseRequest() override { calls.push_back(Call::PostClose); }
    void HideCursor() override { calls.push_back(Call::HideCursor); }
    std::int32_t ApproveClose() override {
        calls.push_back(Call::ApproveClose);
        return approveAnswer;
    }
    std::int32_t Verify() override {
        calls.push_back(Call::Verify);
        return verifyAnswer;
    }
    std::intptr_t DefaultProcessing() override {
        calls.push_back(Call::Default);
        return kDefaultAnswer;
    }

    int Count(Call c) const {
        int n = 0;
        for (Call made : calls) n += made == c;
        return n;
    }
};

bool SamePoint(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }

// |a - b| as a wrapped 32-bit signed difference, its magnitude unsigned.
std::uint64_t WrappedMagnitude(std::int32_t a, std::int32_t b) {
    constexpr std::int64_t kModulus = std::int64_t{1} << 32;
    const std::int64_t residue =
        ((static_cast<std::int64_t>(a) - b) % kModulus + kModulus) % kModulus;
    return static_cast<std::uint64_t>(residue >= kModulus / 2 ? kModulus - residue : residue);
}

bool ReferenceMovementEnds(ScreenPoint anchor, ScreenPoint position, std::uint32_t threshold) {
    const std::uint64_t distance =
        (WrappedMagnitude(position.x, anchor.x) + WrappedMagnitude(position.y, anchor.y)) %
        (std::uint64_t{1} << 32);
    return distance > threshold;
}

bool EndsRunWhateverItCarries(std::uint32_t m) {
    return m == msg::KeyDown || m == msg::SysKeyDown || m == msg::LButtonDown ||
           m == msg::RButtonDown || m == msg::MButtonDown || m == msg::PowerBroadcast;
}

std::int32_t AddWrapped(std::int32_t base, std::int8_t delta) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                     static_cast<std::uint32_t>(delta));
}

void CheckOne(const DismissalView& v, ScreenPoint& anchor, std::uint32_t threshold,
              ScriptedPlatform& p) {
    const ScreenPoint before = anchor;
    const std::intptr_t result = DecideDismissal(v, anchor, threshold, p);
    const std::uint32_t m = v.message;
    const bool passive = v.preview || v.closeApproved;
    const bool watching = !passive && !v.promptActive;
    const bool autoPlay = v.autoPlayMessage != 0 && m == v.autoPlayMessage;
    const bool gated = !passive && m == msg::Close && v.win9xFamily;
    const bool refused = gated && p.approveAnswer == 0;
    const bool prompt = !passive && m == msg::App && v.win9xFamily;
    const bool fires = watching && m == msg::MouseMove && p.cursorReadable &&
                       ReferenceMovementEnds(before, p.cursor, threshold);

    for (Call c : {Call::ReadCursor, Call::PostClose, Call::HideCursor, Call::ApproveClose,
                   Call::Verify, Call::Default})
        FUZZ_CHECK(p.Count(c) <= 1);  // at most one close request per message, too
    if (p.Count(Call::Default) == 1) {
        FUZZ_CHECK(p.calls.back() == Call::Default && result == kDefaultAnswer);
    }

    // The AutoPlay question posts exactly one close request in every state
    // and never reaches default processing.
    if (autoPlay) {
        FUZZ_CHECK(p.calls.size() == 1 && p.calls[0] == Call::PostClose);
        FUZZ_CHECK(result == (v.verifierLoaded ? 1 : 0));
    }
    // Preview and closing approved: only the tail acts.
    if (passive) {
        FUZZ_CHECK(p.calls.size() == 1 &&
                   p.calls[0] == (autoPlay ? Call::PostClose : Call::Default));
        FUZZ_CHECK(SamePoint(anchor, before));
    }

    FUZZ_CHECK(p.Count(Call::ApproveClose) == (gated ? 1 : 0));
    if (refused) FUZZ_CHECK(result == 0 && p.Count(Call::PostClose) == 0);
    if (gated && !refused) FUZZ_CHECK(p.calls.size() == 2 && p.calls[0] == Call::ApproveClose);

    FUZZ_CHECK(p.Count(Call::Verify) == (prompt && v.verifierLoaded ? 1 : 0));
    if (prompt)
        FUZZ_CHECK(p.calls.size() <= 1 && result == (v.verifierLoaded ? p.verifyAnswer : 1));

    FUZZ_CHECK(
        p.Count(Call::HideCursor) ==
        (watching && (m == msg::SetCursor || (m == msg::ShowWindow && v.wParam != 0)) ? 1 : 0));

    const bool posts = autoPlay || (watching && (EndsRunWhateverItCarries(m) || fires ||
                                                 (m == msg::ActivateApp && v.wParam == 0) ||
                                                 (m == msg::Power && v.wParam == kPowerEndsRun)));
    FUZZ_CHECK(p.Count(Call::PostClose) == (posts ? 1 : 0));

    // Everything not answered by a rule gets default processing.
    const bool answered = autoPlay || refused || prompt || (watching && m == msg::SetCursor);
    FUZZ_CHECK(p.Count(Call::Default) == (answered ? 0 : 1));
    if (watching && m == msg::SetCursor) FUZZ_CHECK(result == 1);

    // The anchor moves only to the cursor of a firing move or of a refusal.
    FUZZ_CHECK(p.Count(Call::ReadCursor) == ((watching && m == msg::MouseMove) || refused ? 1 : 0));
    if (fires || (refused && p.cursorReadable)) {
        FUZZ_CHECK(SamePoint(anchor, p.cursor));
    } else {
        FUZZ_CHECK(SamePoint(anchor, before));
    }

    FUZZ_CHECK(MovementEndsRun(before, p.cursor, threshold) ==
               ReferenceMovementEnds(before, p.cursor, threshold));
    FUZZ_CHECK(MovementEndsRun(before, p.cursor, threshold) ==
               MovementEndsRun(p.cursor, before, threshold));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::uint8_t autoPlayByte = in.U8();
    const std::uint32_t autoPlay = autoPlayByte == 0 ? 0 : 0xC000u + autoPlayByte;
    const std::uint32_t threshold = in.U8() < 0x80 ? kMouseThreshold : in.U32();
    ScreenPoint anchor;
    anchor.x = static_cast<std::int32_t>(in.U32());
    anchor.y = static_cast<std::int32_t>(in.U32());

    while (!in.Empty()) {
        const std::uint8_t flags = in.U8();
        const std::size_t messageSelector = in.U8() % (kMessageCount + 1);
        const std::size_t wParamSelector = in.U8() % (kWParamCount + 1);
        DismissalView v{};
        v.preview = (flags & 1) != 0;
        v.closeApproved = (flags & 2) != 0;
        v.promptActive = (flags & 4) != 0;
        v.win9xFamily = (flags & 8) != 0;
        v.verifierLoaded = (flags & 16) != 0;
        v.autoPlayMessage = autoPlay;
        v.message = messageSelector < kMessageCount ? kMessages[messageSelector] : in.U32();
        if (v.message == kAutoPlayEntry) v.message = autoPlay;
        v.wParam = wParamSelector < kWParamCount ? kWParams[wParamSelector]
                                                 : static_cast<std::uintptr_t>(in.U64());
        // The 64-bit build's wParam is wider than the product's: a value
        // matches only when all of it does.
        if ((flags & 128) != 0) v.wParam |= kHighBits;

        ScriptedPlatform platform;
        platform.cursorReadable = (flags & 32) == 0;
        if ((flags & 64) != 0) {
            platform.cursor.x = static_cast<std::int32_t>(in.U32());
            platform.cursor.y = static_cast<std::int32_t>(in.U32());
        } else {
            platform.cursor.x = AddWrapped(anchor.x, static_cast<std::int8_t>(in.U8()));
            platform.cursor.y = AddWrapped(anchor.y, static_cast<std::int8_t>(in.U8()));
        }
        platform.approveAnswer = static_cast<std::int8_t>(in.U8());
        platform.verifyAnswer = static_cast<std::int8_t>(in.U8());
        CheckOne(v, anchor, threshold, platform);
    }
    return 0;
}
