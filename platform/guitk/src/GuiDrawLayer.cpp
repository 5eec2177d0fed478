// GuiDrawLayer: the kit's colours per display style.
#include "guitk/GuiDrawLayer.h"

#include "win32/syscolor.h"

#include <algorithm>

// Derives the kit's colours from the system colours at each call, so the next painting after a
// change of system colours uses the new ones. The flat style softens face, shadow and caption by
// blending, and other styles take them as they are. The value here is the one new bars and tab
// windows copy when constructed; changing it later does not reach existing ones.
DWORD GuiDrawLayer::m_Style = GUISTYLE_FLAT;

namespace {

bool IsFlat(DWORD dwStyle)
{
    return dwStyle == GUISTYLE_FLAT;
}

} // namespace

// nPercent is the share of clrA, limited to 0 to 100 and applied to each channel: 200 and 100 at
// 60 give (12000 + 4000) / 100 = 160.
COLORREF GuiDrawLayer::Blend(COLORREF clrA, COLORREF clrB, int nPercent)
{
    nPercent = std::clamp(nPercent, 0, 100);
    const auto mix = [nPercent](int a, int b) {
        return (a * nPercent + b * (100 - nPercent)) / 100;
    };
    return RGB(mix(GetRValue(clrA), GetRValue(clrB)), mix(GetGValue(clrA), GetGValue(clrB)),
               mix(GetBValue(clrA), GetBValue(clrB)));
}

COLORREF GuiDrawLayer::GetRGBColorFace(DWORD dwStyle)
{
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    // The flat style lightens the face towards the page colour.
    return IsFlat(dwStyle) ? Blend(clrFace, ::GetSysColor(COLOR_WINDOW), 60) : clrFace;
}

COLORREF GuiDrawLayer::GetRGBColorWhite()
{
    return ::GetSysColor(COLOR_WINDOW);
}

COLORREF GuiDrawLayer::GetRGBColorGrayText()
{
    return ::GetSysColor(COLOR_GRAYTEXT);
}

COLORREF GuiDrawLayer::GetRGBColorShadow(DWORD dwStyle)
{
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Blends with the face of the same style, which is itself already lightened.
    return IsFlat(dwStyle) ? Blend(clrShadow, GetRGBColorFace(dwStyle), 70) : clrShadow;
}

COLORREF GuiDrawLayer::GetRGBColorHot()
{
    return ::GetSysColor(COLOR_HIGHLIGHT);
}

COLORREF GuiDrawLayer::GetRGBColorHotFill()
{
    return Blend(::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_WINDOW), 30);
}

COLORREF GuiDrawLayer::GetRGBColorCaption(DWORD dwStyle)
{
    return IsFlat(dwStyle) ? Blend(::GetSysColor(COLOR_ACTIVECAPTION), GetRGBColorFace(dwStyle), 80)
                           : ::GetSysColor(COLOR_ACTIVECAPTION);
}

COLORREF GuiDrawLayer::GetRGBColorCaptionText(DWORD)
{
    return ::GetSysColor(COLOR_CAPTIONTEXT);
}
