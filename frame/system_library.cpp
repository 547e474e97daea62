#include "frame/system_library.h"

namespace {

constexpr char kCommonControls[] = "comctl32.dll";

using FindActCtxSectionStringAEntry = BOOL(WINAPI*)(DWORD, const GUID*, ULONG, LPCSTR,
                                                    PACTCTX_SECTION_KEYED_DATA);

// True when the process's activation context redirects the name to a
// side-by-side assembly. The loader applies that redirection before it
// searches any folder, so a bare-name load of it cannot pick up a planted
// file. Looked up at run time: the 9x family and NT 4 have no such thing.
bool BoundSideBySide(const char* name) {
    const auto find = SystemEntry<FindActCtxSectionStringAEntry>(GetModuleHandleA("kernel32.dll"),
                                                                 "FindActCtxSectionStringA");
    if (find == nullptr) return false;
    ACTCTX_SECTION_KEYED_DATA data = {};
    data.cbSize = sizeof data;
    return find(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &data) != FALSE;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* name) {
    char path[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    lstrcpyA(path + length, "\\");
    lstrcatA(path, name);
    return LoadLibraryA(path);
}

HMODULE LoadCommonControls() {
    // A load by full path would bypass the binding and give version 5.
    if (BoundSideBySide(kCommonControls)) return LoadLibraryA(kCommonControls);
    return LoadSystemLibrary(kCommonControls);
}
