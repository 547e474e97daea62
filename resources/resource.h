// Resource identifiers, shared by the resource script and the code.
#pragma once

#define IDD_SETTINGS 2003
#define IDC_EDIT_RED 1000
#define IDC_EDIT_GREEN 1001
#define IDC_EDIT_BLUE 1002
#define IDC_SPIN_RED 1003
#define IDC_SPIN_GREEN 1004
#define IDC_SPIN_BLUE 1005
#define IDC_HOMEPAGE 1006
#define IDI_BURST 102
