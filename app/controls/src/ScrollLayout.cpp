// The shared scrolling layout.
#include "ScrollLayout.h"

#include "win32/controls.h"

#include <algorithm>

namespace appcontrols {

namespace {

// Divides a client area between content and scroll bars and turns scroll codes into offsets.
// LayoutScroll first settles which bars are needed, since the usable area, the pages, the final
// offset and the bar rectangles depend on it. ScrollOffset works on one axis per call.
constexpr int kLineStep = 5;

} // namespace

ScrollLayout LayoutScroll(const ScrollLayoutInput& in)
{
    ScrollLayout out;
    const int W = in.client.cx, H = in.client.cy;
    const int w = in.content.cx, h = in.content.cy;
    const int bar = in.barSize;
    out.centre.x = W > w ? (W - w) / 2 : 0;
    out.centre.y = H > h ? (H - h) / 2 : 0;
    const bool needH = W < w;
    const bool needV = H < h;
    // One bar can make the other necessary by taking its room: content 195 wide in a client 200
    // wide with bars of 17 needs both once the height overflows, as 183 < 195.
    out.horizontalBar = needH || (needV && W - bar < w);
    out.verticalBar = needV || (needH && H - bar < h);
    out.usable = RECT{0, 0, W - (out.verticalBar ? bar : 0), H - (out.horizontalBar ? bar : 0)};
    const int usableW = out.usable.right;
    const int usableH = out.usable.bottom;
    out.horizontalPage = usableW;
    out.verticalPage = usableH;
    // A larger window scrolls back by its growth, so that nothing blank shows beyond the end.
    POINT offset = in.offset;
    // With 100 usable before and 130 now, an offset of 50 becomes 20.
    if (usableW > in.lastUsable.cx)
        offset.x -= usableW - in.lastUsable.cx;
    if (usableH > in.lastUsable.cy)
        offset.y -= usableH - in.lastUsable.cy;
    offset.x = std::clamp<LONG>(offset.x, 0, std::max(0, w - static_cast<int>(in.lastUsable.cx)));
    offset.y = std::clamp<LONG>(offset.y, 0, std::max(0, h - static_cast<int>(in.lastUsable.cy)));
    if (!out.horizontalBar)
        offset.x = 0;
    if (!out.verticalBar)
        offset.y = 0;
    out.offset = offset;
    if (out.verticalBar)
        out.verticalBarRect = RECT{usableW, 0, usableW + bar, usableH};
    if (out.horizontalBar)
        out.horizontalBarRect = RECT{0, usableH, usableW, usableH + bar};
    return out;
}

int ScrollOffset(int offset, UINT nSBCode, int nTrackPos, int content, int usable)
{
    switch (nSBCode) {
    case SB_LINEUP:
        offset -= kLineStep;
        break;
    case SB_LINEDOWN:
        offset += kLineStep;
        break;
    case SB_THUMBTRACK:
        offset = nTrackPos;
        break;
    case SB_TOP:
        offset = 0;
        break;
    case SB_BOTTOM:
        offset = content - usable;
        break;
    // Codes without a case leave the offset as it is, without clamping.
    default:
        return offset;
    }
    // Content smaller than the usable size makes the upper limit 0.
    return std::clamp(offset, 0, std::max(0, content - usable));
}

} // namespace appcontrols
