#include "settings/settings_dialog.h"

#include <commctrl.h>

#include "frame/system_library.h"
#include "settings/color_settings_store.h"
#include "settings/field_number.h"

#ifndef TOLVENRA_HOME_PAGE
#error "TOLVENRA_HOME_PAGE is set by the build"
#endif
const char HomePageAddress[] = TOLVENRA_HOME_PAGE;

namespace {

constexpr int kFields[3] = {IDC_EDIT_RED, IDC_EDIT_GREEN, IDC_EDIT_BLUE};
constexpr int kSpins[3] = {IDC_SPIN_RED, IDC_SPIN_GREEN, IDC_SPIN_BLUE};
constexpr const char* kNames[3] = {kRedValueName, kGreenValueName, kBlueValueName};

std::uint32_t& Component(int i) {
    return i == 0 ? colorSettings.red : i == 1 ? colorSettings.green : colorSettings.blue;
}

// WM_INITDIALOG: the arrows' range, then the stored numbers, unclamped.
void OnOpen(HWND dialog) {
    RegisterSettingsControls();
    HWND spins[3];
    for (int i = 0; i < 3; ++i) spins[i] = GetDlgItem(dialog, kSpins[i]);
    for (HWND spin : spins) SendMessageA(spin, UDM_SETRANGE32, 0, 255);
    for (int i = 0; i < 3; ++i) LoadColorSetting(kNames[i], &Component(i));
    for (int i = 0; i < 3; ++i) SetDlgItemInt(dialog, kFields[i], Component(i), FALSE);
}

// The field's number as GetDlgItemInt documents it for unsigned numbers.
// Read here rather than by that call: some of its implementations (Wine's)
// take "-5" as 4294967291.
std::uint32_t FieldNumber(HWND dialog, int id) {
    const HWND field = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthA(field);
    if (length <= 0) return 0;
    char* text = static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<SIZE_T>(length) + 1));
    if (text == nullptr) return 0;
    text[GetWindowTextA(field, text, length + 1)] = '\0';
    const std::uint32_t number = UnsignedFieldNumber(text);
    LocalFree(text);
    return number;
}

// OK: all three read before any is saved; text that is no number gives 0.
void OnOk(HWND dialog) {
    for (int i = 0; i < 3; ++i) Component(i) = FieldNumber(dialog, kFields[i]);
    for (int i = 0; i < 3; ++i) SaveColorSetting(kNames[i], Component(i));
    EndDialog(dialog, IDOK);
}

// The shell is loaded only now: a full-screen run never needs it, and
// loading it with the program cost every run start-up time and memory.
void OnHomePage() {
    using ShellExecuteAEntry = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    const auto open = SystemEntry<ShellExecuteAEntry>(LoadSystemLibrary("shell32.dll"), "ShellExecuteA");
    if (open != nullptr) open(nullptr, "open", HomePageAddress, nullptr, nullptr, SW_SHOW);
}

}  // namespace

// The common controls are loaded with the dialog, not with the program, and
// stay loaded: the up-down class's window procedure lives in them.
void RegisterSettingsControls() {
    using InitCommonControlsExEntry = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init =
        SystemEntry<InitCommonControlsExEntry>(LoadCommonControls(), "InitCommonControlsEx");
    if (init == nullptr) return;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_UPDOWN_CLASS;
    init(&controls);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: OnOpen(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: OnOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_HOMEPAGE: OnHomePage(); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
