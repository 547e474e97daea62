/*
 * Holds the state that the mode dispatcher, window procedure and password service share in one
 * global object. The dispatcher fills in the instance and platform family before it runs a mode,
 * because the later steps read them.
 */
#pragma once
#include <windows.h>

#include <cstdint>

#include "frame/dismissal.h"

using VerifyScreenSavePwdEntry = BOOL(WINAPI*)(HWND);
using ImmAssociateContextEntry = HANDLE(WINAPI*)(HWND, HANDLE);  // HIMC is a handle

// The frame's run state, one for the process.
struct SaverState {
    HINSTANCE instance = nullptr;
    bool win9xFamily = false;
    bool previewMode = false;
    HWND saverWindow = nullptr;
    std::int32_t closeApproved = 0;
    bool passwordPromptActive = false;
    HMODULE passwordLibrary = nullptr;
    // Non-null also means that a password guards the run.
    VerifyScreenSavePwdEntry passwordVerifier = nullptr;
    std::uint32_t lastPromptTick = 0xFFFFFFFFu;  // no prompt yet
    std::uint32_t autoPlayQueryMessage = 0;
    ScreenPoint mouseAnchor;
    std::uint32_t mouseThreshold = kMouseThreshold;
    HMODULE imeModule = nullptr;
    ImmAssociateContextEntry imeAssociate = nullptr;
    HANDLE savedImeContext = nullptr;
};

extern SaverState saverState;
