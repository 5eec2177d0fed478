// Conversions between the drawing layer's bitmaps, this layer's icons and Qt images, and
// drawing an image with transparency into a DC. Thread-safe.
#pragma once

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

#include <QImage>

namespace platform::user {

// The bitmap's pixels as an opaque ARGB32 image; a null image for an invalid bitmap.
QImage ImageFromBitmap(HBITMAP bitmap);
// A 32-bit top-down DIB section with the image's colours; the caller deletes it.
HBITMAP BitmapFromImage(const QImage& image);
// A monochrome-style mask bitmap (white where transparent, black where opaque).
HBITMAP MaskFromImage(const QImage& image);

// The icon's image (ARGB32 with its transparency); a null image for an invalid icon.
QImage ImageFromIcon(HICON icon);
// A new icon holding a copy of the image; the caller destroys it with DestroyIcon.
HICON IconFromImage(const QImage& image);

// Draws image at (x, y) scaled to cx x cy, leaving the pixels whose alpha is below half
// unchanged (the mask-and-paint way of Windows icons). FALSE for a null image or DC.
BOOL DrawImageMasked(HDC hdc, int x, int y, int cx, int cy, const QImage& image);

} // namespace platform::user
