// The manual threshold dialog's rules without its window: the channel the engine gets, the
// window it opens with, the low value handed to the engine, the histogram's bars and the
// share of the picture inside the window.
#pragma once

#include "mfc/CString.h"
#include "win32/rect.h"

#include <cstdint>
#include <vector>

namespace manualthreshold {

// Combo index 0 "灰度", 1 "红", 2 "绿", 3 "蓝" to the engine's channel (grey 3, red 0, ...).
int EngineChannel(int nIndex);
// The window at opening from the engine's: high its cy, low its cx or 1 when that is 0.
void OpeningWindow(SIZE valve, unsigned* pLow, unsigned* pHigh);
// The low value a slider or edit change segments with: 0 goes as -1.
int SliderLow(unsigned nLow);
// The histogram bars, one per bin, for a panel of that height: count x height / peak in 64
// bits; none (all 0) when the peak is 0.
std::vector<int> BarHeights(const int hist[256], int nPeak, int nPanelHeight);
// Bar width and the centring offset of 256 bars in a panel of that width.
int BarWidth(int nPanelWidth);
int BarOffset(int nPanelWidth);
// The pixels inside [low, high] over all pixels, "%0.4f%%" of the percentage.
CString Percentage(const int hist[256], unsigned nLow, unsigned nHigh, int64_t nPixels);

} // namespace manualthreshold
