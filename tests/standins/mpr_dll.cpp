// Stand-in for the 9x family's MPR.DLL password change. Each call records
// ChangeCalls, Provider (the text), Owner and the two words (Word3, Word4)
// under HKCU\Software\TolvenraTest.
#include <windows.h>

#include "standin_registry.h"

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR provider, HWND owner,
                                                                 DWORD word3, DWORD word4) {
    const HKEY key = standin::OpenKey();
    if (key == nullptr) return ERROR_ACCESS_DENIED;
    standin::WriteDword(key, "ChangeCalls", standin::ReadDword(key, "ChangeCalls") + 1);
    const char* text = provider != nullptr ? provider : "(null)";
    RegSetValueExA(key, "Provider", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(lstrlenA(text) + 1));
    standin::WriteDword(key, "Owner", standin::HandleNumber(owner));
    standin::WriteDword(key, "Word3", word3);
    standin::WriteDword(key, "Word4", word4);
    RegCloseKey(key);
    return ERROR_SUCCESS;
}
