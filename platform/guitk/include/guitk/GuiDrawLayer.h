// GuiDrawLayer: the kit's colour scheme. Every kit window paints with these colours, chosen by
// a display style; programs that paint their own controls in the kit's look take them too.
//
// Styles: GUISTYLE_CLASSIC paints with the system's button face; GUISTYLE_FLAT (0x8001) with a
// lighter face, white tab pages and flat borders. m_Style is the style the program chose for
// the whole kit; windows created later start with it.
//
// Thread context: the colours are thread-safe; m_Style is set and read on the user-interface
// thread.
#pragma once

#include "win32/gdi.h"
#include "win32/types.h"

#define GUISTYLE_CLASSIC 0x0000
#define GUISTYLE_FLAT 0x8001

class GuiDrawLayer {
public:
    // The style the program set for the kit (GUISTYLE_FLAT unless changed).
    static DWORD m_Style;

    // The face (background) of bars, tab windows and combo boxes in the style.
    static COLORREF GetRGBColorFace(DWORD dwStyle = GUISTYLE_FLAT);
    // The background of pages and lists.
    static COLORREF GetRGBColorWhite();
    // Disabled and secondary text, and thin frames.
    static COLORREF GetRGBColorGrayText();
    // The shadow edge of buttons, tabs and frames in the style.
    static COLORREF GetRGBColorShadow(DWORD dwStyle = GUISTYLE_FLAT);
    // The frame and fill of a button or box under the mouse.
    static COLORREF GetRGBColorHot();
    static COLORREF GetRGBColorHotFill();
    // The caption of an active docking bar and its text.
    static COLORREF GetRGBColorCaption(DWORD dwStyle = GUISTYLE_FLAT);
    static COLORREF GetRGBColorCaptionText(DWORD dwStyle = GUISTYLE_FLAT);

    // Mixes two colours: nPercent of clrA, the rest of clrB.
    static COLORREF Blend(COLORREF clrA, COLORREF clrB, int nPercent);
};
