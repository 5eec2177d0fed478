// The view's geometry rules: ruler parameters, overlay placement, background picture.
#include "ViewLayout.h"

#include <algorithm>

namespace shell {

// Adds 99 and drops the remainder: 640 gives 739 - 39 = 700, while 600 gives 699 - 99 = 600 and 0
// stays 0. Meant for sizes of 0 or more.
int RoundUpToHundred(int nSize)
{
    return nSize + 99 - ((nSize + 99) % 100);
}

namespace {

// The fields both states fill alike.
RulerParams PositionParams(int nMode, CPoint ptScroll, CPoint ptMarker, CPoint ptOrigin)
{
    // Zero-initialised, so the size and zoom fields are 0 until the caller fills them.
    RulerParams params{};
    params.mode = nMode;
    params.originX = ptOrigin.x;
    params.originY = ptOrigin.y;
    params.scrollX = ptScroll.x;
    params.scrollY = ptScroll.y;
    params.markerX = ptMarker.x;
    params.markerY = ptMarker.y;
    return params;
}

} // namespace

RulerParams PictureRulerParams(int nMode, CPoint ptScroll, CPoint ptMarker, CPoint ptOrigin,
                               CSize sizePicture, BOOL bHasWindow, float fZoom)
{
    RulerParams params = PositionParams(nMode, ptScroll, ptMarker, ptOrigin);
    // A canvas with a window gets rounded extents, 1280 x 1024 becoming 1300 x 1100; without a
    // window the exact size is used.
    params.width = bHasWindow ? RoundUpToHundred(sizePicture.cx) : sizePicture.cx;
    params.height = bHasWindow ? RoundUpToHundred(sizePicture.cy) : sizePicture.cy;
    params.zoomX = params.zoomY = fZoom;
    return params;
}

RulerParams VideoRulerParams(int nMode, CPoint ptScroll, CPoint ptMarker, CPoint ptVideoOrigin,
                             CSize sizeFrame, CSize sizeDisplay)
{
    RulerParams params = PositionParams(nMode, ptScroll, ptMarker, ptVideoOrigin);
    // Only the extents are rounded. The zoom uses the true frame size: a 1920 wide frame shown 960
    // wide gives width 2000 and zoom 0.5.
    params.width = RoundUpToHundred(sizeFrame.cx);
    params.height = RoundUpToHundred(sizeFrame.cy);
    // Without a frame there is no scale to show.
    params.zoomX = sizeFrame.cx > 0 ? static_cast<float>(sizeDisplay.cx) / sizeFrame.cx : 0.0f;
    params.zoomY = sizeFrame.cy > 0 ? static_cast<float>(sizeDisplay.cy) / sizeFrame.cy : 0.0f;
    return params;
}

OverlayPlacement PlaceOverVideo(CPoint ptScroll, const CRect& rectClient,
                                const CRect& rectViewOnScreen, CPoint ptVideoOrigin,
                                CSize sizeDisplay, BOOL bClipZeroWidth)
{
    OverlayPlacement placement;
    // Turns the scrolled position into a screen position: origin 20, view left 100 and scroll 50
    // give x = 70.
    const int x = ptVideoOrigin.x + rectViewOnScreen.left - ptScroll.x;
    const int y = ptVideoOrigin.y + rectViewOnScreen.top - ptScroll.y;
    placement.rectWindow = CRect(x, y, x + sizeDisplay.cx, y + sizeDisplay.cy);

    // The region is the client area cut to the displayed size, then shifted by the scroll
    // position. An 800 wide client, a 640 wide display and scroll 30 give 30 to 670.
    CRect rect = rectClient;
    if (sizeDisplay.cy < rect.Height())
        rect.bottom = rect.top + sizeDisplay.cy;
    // A zero width keeps the full client width unless bClipZeroWidth is set; a zero height has no
    // such exception.
    if (sizeDisplay.cx < rect.Width() && (bClipZeroWidth || sizeDisplay.cx != 0))
        rect.right = rect.left + sizeDisplay.cx;
    placement.rectRegion = CRect(ptScroll.x + rect.left, rect.top + ptScroll.y,
                                 ptScroll.x + rect.right, rect.bottom + ptScroll.y);
    return placement;
}

CRect BackgroundPictureRect(const CRect& rectClient, int nPictureWidth, int nPictureHeight)
{
    // Also keeps the divisions below from dividing by zero.
    if (nPictureWidth <= 0 || nPictureHeight <= 0)
        return CRect(0, 0, 0, 0);
    // The limit of 1 prevents enlarging. A 1600 x 900 picture in an 800 x 600 client gets factor
    // 0.5, so it becomes 800 x 450 and starts 75 below the top.
    const float fFactor =
        std::min({static_cast<float>(rectClient.Width()) / nPictureWidth,
                  static_cast<float>(rectClient.Height()) / nPictureHeight, 1.0f});
    const int cx = static_cast<int>(nPictureWidth * fFactor);
    const int cy = static_cast<int>(nPictureHeight * fFactor);
    const int x = std::max(0, (rectClient.Width() - cx) / 2);
    const int y = std::max(0, (rectClient.Height() - cy) / 2);
    return CRect(rectClient.left + x, rectClient.top + y, rectClient.left + x + cx,
                 rectClient.top + y + cy);
}

} // namespace shell
