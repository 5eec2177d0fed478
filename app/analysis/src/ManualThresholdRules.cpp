// The manual threshold dialog's rules.
#include "ManualThresholdRules.h"

#include <algorithm>

namespace manualthreshold {

// Holds the arithmetic of the threshold dialog as functions without state: channel choice, opening
// window, histogram bars and the share of pixels inside the window. Grey levels run from 0 to 255,
// and a channel index outside 0 to 3 is clamped.
int EngineChannel(int nIndex)
{
    constexpr int kChannels[] = {3, 0, 1, 2};
    return kChannels[std::clamp(nIndex, 0, 3)];
}

void OpeningWindow(SIZE valve, unsigned* pLow, unsigned* pHigh)
{
    *pHigh = static_cast<unsigned>(std::clamp<LONG>(valve.cy, 0, 255));
    *pLow = valve.cx > 0 ? static_cast<unsigned>(std::min<LONG>(valve.cx, 255)) : 1u;
}

// Level 0 becomes -1; other levels pass unchanged.
int SliderLow(unsigned nLow)
{
    return nLow == 0 ? -1 : static_cast<int>(nLow);
}

std::vector<int> BarHeights(const int hist[256], int nPeak, int nPanelHeight)
{
    std::vector<int> bars(256, 0);
    if (nPeak <= 0)
        return bars;
    // The product is formed in 64 bits to avoid overflow: 50 of a peak of 200 in a panel of 100
    // gives 25.
    for (int e = 0; e < 256; ++e)
        bars[static_cast<size_t>(e)] =
            static_cast<int>(static_cast<int64_t>(hist[e]) * nPanelHeight / nPeak);
    return bars;
}

int BarWidth(int nPanelWidth)
{
    return nPanelWidth / 256;
}

int BarOffset(int nPanelWidth)
{
    // Half the width left over by 256 bars: 600 leaves 88, so the offset is 44.
    return (nPanelWidth % 256) / 2;
}

CString Percentage(const int hist[256], unsigned nLow, unsigned nHigh, int64_t nPixels)
{
    int64_t inside = 0;
    for (unsigned e = nLow; e <= std::min(nHigh, 255u); ++e)
        inside += hist[e];
    CString text;
    text.Format(L"%0.4f%%", nPixels > 0
                                ? static_cast<double>(inside) / static_cast<double>(nPixels) * 100.0
                                : 0.0);
    return text;
}

} // namespace manualthreshold
