/* Waits for a message box (a dialog of class #32770) on the desktop, prints
 * its title and texts as UTF-8 lines, then presses its first button.
 *   message_box.exe SECONDS     exit 0 once one was found, 1 if none came */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

static HWND found;

static void print_utf8(const wchar_t *text)
{
    char line[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, line, sizeof line - 1, NULL, NULL);
    if (n <= 0) return;
    line[n - 1] = '\n';
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)n, &written, NULL);
}

static BOOL CALLBACK find_dialog(HWND window, LPARAM unused)
{
    wchar_t name[16];
    (void)unused;
    if (IsWindowVisible(window) && GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND button;

static BOOL CALLBACK print_child(HWND child, LPARAM unused)
{
    wchar_t name[16], text[2048];
    (void)unused;
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Button") == 0) {
        if (!button) button = child;
        return TRUE;
    }
    if (GetWindowTextW(child, text, 2048) > 0) print_utf8(text);
    return TRUE;
}

int main(int argc, char **argv)
{
    DWORD limit = (argc > 1 ? (DWORD)atoi(argv[1]) : 30) * 1000, start = GetTickCount();
    while (!found) {
        EnumWindows(find_dialog, 0);
        if (found) break;
        if (GetTickCount() - start > limit) return 1;
        Sleep(100);
    }
    wchar_t title[512];
    if (GetWindowTextW(found, title, 512) > 0) print_utf8(title);
    EnumChildWindows(found, print_child, 0);
    if (button) SendMessageW(button, BM_CLICK, 0, 0);
    else PostMessageW(found, WM_CLOSE, 0, 0);
    return 0;
}
