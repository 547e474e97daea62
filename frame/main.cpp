#include "frame/run_modes.h"

// The process starts here, without the C runtime's start-up: the saver reads
// its command line itself and ends with ExitProcess, so the runtime's
// argument parsing, exit handlers and thread-local machinery would only cost
// size and start-up time. Windows guarantees the entry 4-byte stack
// alignment on 32-bit systems; the compiler wants 16.
extern "C" __attribute__((force_align_arg_pointer, noreturn, used)) void TolvenraStart() {
    // The x87 at extended precision, as the runtime's start-up left it: the
    // figures' points are measured and tested that way.
    __asm__ volatile("fninit");
    EntryFromCommandLine();
}
