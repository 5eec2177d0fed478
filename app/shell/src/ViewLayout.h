// The geometry rules of the view, apart from the windows they are applied to: the ruler
// parameters of a picture or of the live video, the placement of an overlay window over the
// video, and the background picture of the empty view.
// Thread context: pure functions, reentrant.
#pragma once

#include "CRulerSplitter.h"

#include "mfc/CGeometry.h"

namespace shell {

// A picture or frame size for the rulers: rounded up to the next multiple of 100 (a multiple
// stays).
int RoundUpToHundred(int nSize);

// The rulers of the picture state: origin at the canvas's picture offset, the picture size
// (rounded only when the canvas has a window), both zooms the canvas's zoom.
RulerParams PictureRulerParams(int nMode, CPoint ptScroll, CPoint ptMarker, CPoint ptOrigin,
                               CSize sizePicture, BOOL bHasWindow, float fZoom);
// The rulers of live video: the frame size rounded, the video origin, and the zooms of the
// displayed size over the frame size (0 for an empty frame).
RulerParams VideoRulerParams(int nMode, CPoint ptScroll, CPoint ptMarker, CPoint ptVideoOrigin,
                             CSize sizeFrame, CSize sizeDisplay);

// Where an overlay window lies over the video and which part of it shows.
struct OverlayPlacement {
    CRect rectWindow; // screen rectangle of the overlay window: the displayed video
    CRect rectRegion; // the window region: the part of the video inside the view's client
};
// rectClient: the view's client rectangle; rectViewOnScreen: the view's window rectangle on
// the screen. The height is clipped to the video when it is smaller than the client; so is the
// width, except with bClipZeroWidth clear and a display width of 0.
OverlayPlacement PlaceOverVideo(CPoint ptScroll, const CRect& rectClient,
                                const CRect& rectViewOnScreen, CPoint ptVideoOrigin,
                                CSize sizeDisplay, BOOL bClipZeroWidth);

// The rectangle the background picture is drawn into: centred in the client at the factor
// that fits it, never enlarged; empty for an empty picture.
CRect BackgroundPictureRect(const CRect& rectClient, int nPictureWidth, int nPictureHeight);

} // namespace shell
