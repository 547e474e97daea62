#pragma once
#include <cstdint>

#include "frame/messages.h"

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// What the dismissal rules look at, copied from the state and the message.
struct DismissalView {
    std::uint32_t message;
    std::uintptr_t wParam;
    bool preview;
    bool closeApproved;
    bool promptActive;
    bool win9xFamily;
    bool verifierLoaded;
    std::uint32_t autoPlayMessage;  // 0: none registered
};

// The operations the rules need from the platform.
class DismissalPlatform {
public:
    // False when the position cannot be read.
    virtual bool ReadCursor(ScreenPoint& position) = 0;
    virtual void PostCloseRequest() = 0;
    virtual void HideCursor() = 0;
    // The password gate; nonzero approves the close.
    virtual std::int32_t ApproveClose() = 0;
    // The loaded verifier's answer for the window.
    virtual std::int32_t Verify() = 0;
    // DefWindowProcA with the message as it came.
    virtual std::intptr_t DefaultProcessing() = 0;

protected:
    ~DismissalPlatform() = default;
};

constexpr std::uint32_t kMouseThreshold = 4;

// Summed distance above the threshold, as unsigned numbers.
bool MovementEndsRun(ScreenPoint anchor, ScreenPoint position, std::uint32_t threshold);

// The last stage before default processing: which input, activation change
// or power event ends a full-screen run, the close gate, the prompt request
// and the AutoPlay answer. Returns the message's result.
std::intptr_t DecideDismissal(const DismissalView& view, ScreenPoint& mouseAnchor,
                              std::uint32_t mouseThreshold, DismissalPlatform& platform);
