/*
 * Defines DefaultSaverHandling so that tests can inspect the messages reaching it: each is
 * recorded first, then answered from the map or by DefWindowProcA.
 */
#include "recording_default_saver_handling.h"

#include "frame/default_saver_handling.h"

RecordingSaverHandling recordedHandling;

LRESULT CALLBACK DefaultSaverHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    recordedHandling.seen.push_back({message, wParam, lParam});
    const auto answer = recordedHandling.answers.find(message);
    if (answer != recordedHandling.answers.end()) return answer->second;
    return DefWindowProcA(window, message, wParam, lParam);
}
