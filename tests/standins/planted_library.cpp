// A library planted beside the saver under the name of a system library
// (PLANTED_NAME). Loading it is the fault: it writes down its own path under
// HKCU\Software\TolvenraTest as "Planted <name>".
#include <windows.h>

#include "standin_registry.h"

#ifndef PLANTED_NAME
#error "PLANTED_NAME is set by the build"
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(self, path, sizeof path);
    const HKEY key = standin::OpenKey();
    if (key == nullptr) return TRUE;
    RegSetValueExA(key, "Planted " PLANTED_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                   static_cast<DWORD>(lstrlenA(path) + 1));
    RegCloseKey(key);
    return TRUE;
}

// The entries the saver would look up in the real library, so that a load
// of this one would also be used, not only loaded.
extern "C" __declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void*) { return FALSE; }
extern "C" __declspec(dllexport) HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR,
                                                               LPCSTR, INT) {
    return nullptr;
}
