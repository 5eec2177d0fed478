// The busy indicator's look as pure functions: its colour steps, where it sits below the
// pointer, and the painting of the bar with its percentage.
#pragma once

#include "win32/gdi_types.h"
#include "win32/window.h"

namespace appcontrols {

inline constexpr int kIndicatorWidth = 100;
inline constexpr int kIndicatorHeight = 20;
inline constexpr int kColorStep = 51;

// Adds n to each channel that stays at most 255; a channel that would pass 255 is kept.
COLORREF LightenColor(COLORREF color, int n);
// Subtracts n from each channel of at least n; smaller channels are kept.
COLORREF DarkenColor(COLORREF color, int n);
// The indicator's top-left corner for the pointer at pointer and a cursor of cursor size:
// centred a third of the cursor's width right of the pointer, a cursor's height below it.
POINT IndicatorOrigin(POINT pointer, SIZE cursor);

struct ProgressColors {
    COLORREF bar = RGB(255, 0, 0);
    COLORREF background = RGB(200, 200, 200);
    COLORREF text = RGB(255, 255, 255);
};

// The bar over the left percent of the client area inside a sunken border: its body the bar
// colour lightened three times, its top rows the colour and its lighter steps, its bottom rows
// its darker steps; then "<percent>%" centred in white.
void PaintProgressBar(HDC hdc, const RECT& client, int percent, const ProgressColors& colors);

} // namespace appcontrols
