// The counting region dialog's conversions between engine, edits and preview.
#include "CCountRegionModel.h"

#include <algorithm>
#include <cstdlib>

// Keeps the counting rectangle in picture pixels with rows from the top and converts it to and
// from the scaled, centred preview. Open turns over the engine's row order: with picture height
// 100, a region 20 high at corner.y 10 gets y 70. Fit must run before the point conversions, which
// use its factor and offsets.
void CCountRegionModel::Open(int nWidth, int nHeight, bool bRegion, POINT corner, int nRegionWidth,
                             int nRegionHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    mode = bRegion ? 1 : 0;
    x = corner.x;
    y = nHeight - nRegionHeight - corner.y;
    width = nRegionWidth;
    height = nRegionHeight;
}

void CCountRegionModel::Fit(int nPreviewWidth, int nPreviewHeight)
{
    factor = 0.0f;
    // Capped at 1, so small pictures are not enlarged. An 800 x 400 picture in a 400 x 300 preview
    // takes min(0.75, 0.5, 1) = 0.5 and is shown as 400 x 200 at offset (0, 50).
    if (m_nWidth > 0 && m_nHeight > 0)
        factor = std::min({static_cast<float>(nPreviewHeight) / static_cast<float>(m_nHeight),
                           static_cast<float>(nPreviewWidth) / static_cast<float>(m_nWidth), 1.0f});
    factor = std::max(factor, 0.0f);
    shownWidth = static_cast<int>(static_cast<float>(m_nWidth) * factor);
    shownHeight = static_cast<int>(static_cast<float>(m_nHeight) * factor);
    offsetX = std::max((nPreviewWidth - shownWidth) / 2, 0);
    offsetY = std::max((nPreviewHeight - shownHeight) / 2, 0);
}

void CCountRegionModel::Edited(int nEdit, int nX, int nY, int nW, int nH)
{
    x = nX;
    y = nY;
    width = nW;
    height = nH;
    if (nEdit == 0)
        x = std::clamp(x, 0, m_nWidth);
    if (nEdit == 1)
        y = std::clamp(y, 0, m_nHeight);
    // A new x cuts the width to what is left beside it, while a new width leaves x alone.
    if (nEdit == 0 || nEdit == 2)
        width = std::clamp(width, 0, std::max(m_nWidth - x, 0));
    if (nEdit == 1 || nEdit == 3)
        height = std::clamp(height, 0, std::max(m_nHeight - y, 0));
}

POINT CCountRegionModel::ShownPoint(POINT p) const
{
    return POINT{std::clamp<LONG>(p.x - offsetX, 0, std::max(shownWidth - 1, 0)),
                 std::clamp<LONG>(p.y - offsetY, 0, std::max(shownHeight - 1, 0))};
}

void CCountRegionModel::Dragged(POINT start, POINT current)
{
    if (factor <= 0.0f)
        return;
    // Adding 0.5 rounds to the nearest pixel: at factor 0.3 a shown 10 gives about 33.8, cut to
    // 33.
    const auto toPicture = [&](LONG v) {
        return static_cast<int>(static_cast<float>(v) / factor + 0.5f);
    };
    x = toPicture(std::min(start.x, current.x));
    y = toPicture(std::min(start.y, current.y));
    width = toPicture(std::abs(current.x - start.x));
    height = toPicture(std::abs(current.y - start.y));
}

RECT CCountRegionModel::Outline() const
{
    // The far edges scale x + width and y + height as one value, so they are truncated once, not
    // twice.
    const auto at = [&](int v) { return static_cast<LONG>(static_cast<float>(v) * factor); };
    return RECT{offsetX + at(x), offsetY + at(y), offsetX + at(x + width),
                offsetY + at(y + height)};
}
