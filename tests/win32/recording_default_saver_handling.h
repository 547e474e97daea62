#pragma once
#include <windows.h>

#include <map>
#include <vector>

// Stands in for the frame's DefaultSaverHandling: records what reaches it and
// answers with DefWindowProcA, or with a result set per message.
struct HandledMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct RecordingSaverHandling {
    std::vector<HandledMessage> seen;
    std::map<UINT, LRESULT> answers;

    bool Saw(UINT message) const {
        for (const auto& m : seen)
            if (m.message == message) return true;
        return false;
    }
};

extern RecordingSaverHandling recordedHandling;
