#pragma once
#include <cstdint>

// The gate every close request of a protected 9x run passes. Its fields are
// the frame state's own; the gate only reads and writes them.
struct CloseGateFields {
    std::int32_t& closeApproved;     // nonzero: approved, for good
    bool& passwordPromptActive;
    std::uint32_t& lastPromptTick;   // kNoPromptYet until a prompt has ended
    bool verifierLoaded;
};

constexpr std::uint32_t kNoPromptYet = 0xFFFFFFFFu;
// A close request this soon after a prompt ended is refused without one:
// the key press that dismissed the prompt must not raise it again.
constexpr std::uint32_t kPromptQuietMs = 200;

class CloseGatePlatform {
public:
    virtual std::uint32_t Now() = 0;             // GetTickCount
    virtual void DropPendingTimerMessage() = 0;  // one, if any
    virtual std::int32_t AskPassword() = 0;      // the prompt request, answered by the verifier
    virtual void HideCursor() = 0;

protected:
    ~CloseGatePlatform() = default;
};

// Nonzero when the close may go ahead.
std::int32_t ApproveCloseThrough(CloseGateFields gate, CloseGatePlatform& platform);
