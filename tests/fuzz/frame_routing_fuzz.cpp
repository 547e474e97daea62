// Any message in any of the four states through the frame's routing table.
//
// Input: records of three bytes until the input ends: flags (bit 0 preview,
// bit 1 closing approved, bit 2 wParam's bits above 32 set on a 64-bit
// build), a message selector and a wParam selector. A selector past its
// table reads a raw value behind the record (4 bytes for a message, 8 for
// a wParam).
#include "frame/frame_routing.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Messages the frame has no name for.
constexpr std::uint32_t kLButtonDblClk = 0x0203;
constexpr std::uint32_t kRButtonUp = 0x0205;
constexpr std::uint32_t kMouseWheel = 0x020A;
constexpr std::uint32_t kRegistered = 0xC123;  // as the system registers one

const std::uint32_t kMessages[] = {
    msg::Create,      msg::Destroy,     msg::SetText,        msg::Paint,
    msg::Close,       msg::ShowWindow,  msg::ActivateApp,    msg::SetCursor,
    msg::Power,       msg::Help,        msg::ContextMenu,    msg::KeyDown,
    msg::KeyUp,       msg::Char,        msg::SysKeyDown,     msg::SysCommand,
    msg::Timer,       msg::MouseMove,   msg::LButtonDown,    msg::LButtonUp,
    msg::RButtonDown, msg::MButtonDown, msg::PowerBroadcast, msg::App,
    kLButtonDblClk,   kRButtonUp,       kMouseWheel,         0x0000,
    kRegistered};
// The three refused commands, their neighbours and values that differ
// from them only in the low four bits.
constexpr std::uintptr_t kScreenSavePlus2 = sc::ScreenSave + 2;
constexpr std::uintptr_t kScreenSaveLowBits = sc::ScreenSave | 0xF;
constexpr std::uintptr_t kNextWindowPlus1 = sc::NextWindow + 1;
constexpr std::uintptr_t kAllBits = ~std::uintptr_t{0};
const std::uintptr_t kWParams[] = {
    0, 1, 3, sc::NextWindow, sc::PrevWindow, sc::Close, sc::ScreenSave,
    kScreenSavePlus2, kScreenSaveLowBits, kNextWindowPlus1, kAllBits};
constexpr std::size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];
constexpr std::size_t kWParamCount = sizeof kWParams / sizeof kWParams[0];
constexpr std::uintptr_t kHighBits = ~std::uintptr_t{0} ^ std::uintptr_t{0xFFFFFFFFu};

bool IsInput(std::uint32_t m) {
    return m == msg::KeyDown || m == msg::SysKeyDown || m == msg::MouseMove ||
           m == msg::LButtonDown || m == msg::RButtonDown || m == msg::MButtonDown;
}

// The messages the frame does anything with; all others pass on untouched.
bool IsRouted(std::uint32_t m) {
    return IsInput(m) || m == msg::Create || m == msg::Destroy || m == msg::SetText ||
           m == msg::Paint || m == msg::Help || m == msg::ContextMenu || m == msg::SysCommand ||
           m == msg::Timer;
}

bool NoActions(const FrameDecision& d) {
    return !d.detachInputMethod && !d.readMouseAnchor && !d.restoreInputMethod && !d.postQuit &&
           !d.hideCursor && !d.yieldFirst;
}

bool Same(const FrameDecision& a, const FrameDecision& b) {
    return a.route == b.route && a.answer == b.answer &&
           a.detachInputMethod == b.detachInputMethod && a.readMouseAnchor == b.readMouseAnchor &&
           a.restoreInputMethod == b.restoreInputMethod && a.postQuit == b.postQuit &&
           a.hideCursor == b.hideCursor && a.yieldFirst == b.yieldFirst;
}

void CheckRoute(const FrameView& v) {
    const FrameDecision d = RouteFrameMessage(v);
    const std::uint32_t m = v.message;
    const bool fullScreen = !v.preview;

    if (m == msg::SetText)
        FUZZ_CHECK(d.route == FrameRoute::Answer && d.answer == 0 && NoActions(d));
    if (v.preview) FUZZ_CHECK(!d.hideCursor);
    // Once closing is approved, input never reaches the dismissal rules and
    // no tick draws.
    if (v.closeApproved && IsInput(m))
        FUZZ_CHECK(d.route == FrameRoute::DefaultProcess && NoActions(d));
    if (v.closeApproved && m == msg::Timer)
        FUZZ_CHECK(d.route == FrameRoute::Answer && d.answer == 0 && NoActions(d));
    if (!v.closeApproved && IsInput(m)) FUZZ_CHECK(d.route == FrameRoute::PassOn && NoActions(d));

    if (m == msg::SysCommand) {
        const bool refused =
            fullScreen && (v.wParam == sc::NextWindow || v.wParam == sc::PrevWindow ||
                           v.wParam == sc::ScreenSave);
        if (refused)
            FUZZ_CHECK(d.route == FrameRoute::Answer && d.answer == 0 && NoActions(d));
        else
            FUZZ_CHECK(d.route == FrameRoute::PassOn && NoActions(d));
    }

    FUZZ_CHECK((d.route == FrameRoute::HandToParent) ==
               (v.preview && (m == msg::Help || m == msg::ContextMenu)));
    if (d.route == FrameRoute::HandToParent) FUZZ_CHECK(d.answer == 1 && NoActions(d));
    if (d.route == FrameRoute::DefaultProcess)
        FUZZ_CHECK(v.closeApproved && (IsInput(m) || m == msg::Paint));
    if (d.route == FrameRoute::Answer)
        FUZZ_CHECK(m == msg::SetText || m == msg::SysCommand || m == msg::Timer);

    // Each piece of work belongs to one message.
    FUZZ_CHECK(d.detachInputMethod == (m == msg::Create) &&
               d.readMouseAnchor == (m == msg::Create));
    FUZZ_CHECK(d.restoreInputMethod == (m == msg::Destroy) && d.postQuit == (m == msg::Destroy));
    FUZZ_CHECK(d.yieldFirst == (m == msg::Timer && !v.closeApproved));
    if (d.yieldFirst) FUZZ_CHECK(d.route == FrameRoute::PassOn);
    FUZZ_CHECK(d.hideCursor ==
               (fullScreen && (m == msg::Create || (m == msg::Paint && !v.closeApproved))));
    if (m == msg::Create || m == msg::Destroy) FUZZ_CHECK(d.route == FrameRoute::PassOn);

    if (!IsRouted(m)) FUZZ_CHECK(d.route == FrameRoute::PassOn && d.answer == 0 && NoActions(d));

    // Only the system command looks at wParam.
    if (m != msg::SysCommand) {
        FrameView other = v;
        other.wParam = ~v.wParam;
        FUZZ_CHECK(Same(RouteFrameMessage(other), d));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    while (!in.Empty()) {
        const std::uint8_t flags = in.U8();
        const std::size_t messageSelector = in.U8() % (kMessageCount + 1);
        const std::size_t wParamSelector = in.U8() % (kWParamCount + 1);
        FrameView v{};
        v.preview = (flags & 1) != 0;
        v.closeApproved = (flags & 2) != 0;
        v.message = messageSelector < kMessageCount ? kMessages[messageSelector] : in.U32();
        v.wParam = wParamSelector < kWParamCount ? kWParams[wParamSelector]
                                                 : static_cast<std::uintptr_t>(in.U64());
        // The 64-bit build's wParam is wider than the product's: a value
        // matches only when all of it does.
        if ((flags & 4) != 0) v.wParam |= kHighBits;
        CheckRoute(v);
    }
    return 0;
}
