// The resource ids of Instlaunch (res/Instlaunch.rcs).
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_INSTLAUNCH_DIALOG 102
#define IDR_MAINFRAME 128

// The About entry of the system menu; system commands 16 to 31 show the About box.
#define IDM_ABOUTBOX 0x0010
