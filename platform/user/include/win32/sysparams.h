// System parameters: the non-client metrics with the fonts of captions, menus, the status bar
// and message boxes.
#pragma once

#include "win32/gdi_text.h"
#include "win32/window.h"

// Only SPI_GETNONCLIENTMETRICS is kept: the frame, scroll-bar, caption and menu sizes of
// GetSystemMetrics, and for every font the stock GUI font of this look. FALSE with
// ERROR_INVALID_PARAMETER for another action, a null record or a cbSize other than
// sizeof(NONCLIENTMETRICSW).
#define SPI_GETNONCLIENTMETRICS 0x0029

typedef struct tagNONCLIENTMETRICSW {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
} NONCLIENTMETRICSW, *PNONCLIENTMETRICSW, *LPNONCLIENTMETRICSW;

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

#define SystemParametersInfo SystemParametersInfoW
#define NONCLIENTMETRICS NONCLIENTMETRICSW
