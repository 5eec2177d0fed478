// Drawing a camera's user crosslines into a device context: the work of
// CCrosshairPainter::Draw.
//
// Every visible entry of the list is a vertical and a horizontal line through its crossing
// point (the picture centre, or column OffX and row OffY), in a solid one-pixel pen of its
// colour. Coordinates are picture pixels times zoom minus the scroll offsets; the lines run
// from one picture size before the picture to two after it, so that a rotated line still
// crosses all of it. A rotated entry is turned by Rotate degrees about its crossing point with
// the world transform of the advanced graphics mode, which is set back to the identity
// afterwards; the DC's pen and graphics mode are as before.
// Thread context: on the thread that owns the DC and reads the camera's list (the
// user-interface thread).
#pragma once

class CCameraDevice;
class CDC;

namespace crossline {

// Draws nothing without a camera or a DC.
void PaintCrossLines(CDC* pDC, CCameraDevice* pCamera, float fZoom, int nScrollX, int nScrollY);

} // namespace crossline
