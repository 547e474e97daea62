#include "frame/close_gate.h"

std::int32_t ApproveCloseThrough(CloseGateFields gate, CloseGatePlatform& platform) {
    if (gate.passwordPromptActive || gate.closeApproved != 0) return 0;
    if (!gate.verifierLoaded) {
        gate.closeApproved = 1;
        return 1;
    }
    // Unsigned difference: correct across the tick counter's wrap.
    const std::uint32_t now = platform.Now();
    if (gate.lastPromptTick != kNoPromptYet && now - gate.lastPromptTick < kPromptQuietMs) return 0;

    gate.passwordPromptActive = true;
    // Ticks that piled up would otherwise draw behind the prompt at once.
    platform.DropPendingTimerMessage();
    platform.DropPendingTimerMessage();
    const std::int32_t answer = platform.AskPassword();
    gate.closeApproved = answer;
    gate.passwordPromptActive = false;
    if (answer == 0) platform.HideCursor();
    gate.lastPromptTick = platform.Now();
    return gate.closeApproved;
}
