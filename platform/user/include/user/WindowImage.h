// Reading back what windows show, for tests and screenshots.
#pragma once

#include "win32/window.h"

#include <QImage>

namespace platform::user {

// The window as it is shown (ARGB32, its window rectangle; non-client frame, client image and
// every visible child at its place, clipped to the window and to regions, layered windows blended
// with their alpha and colour key). On the Qt thread a window whose class supplies its own widget
// is rendered by Qt, and so are the widgets shown over a window's image (its own scroll bars); on
// other threads the backing image stands in. A null image for an invalid window. Thread-safe.
QImage CaptureWindowImage(HWND hwnd);

// The screen area (screen coordinates) as the visible top-level windows of this process show it,
// in Z order, over a black desktop: a layered window lets the windows below show through its key
// colour and blends with its alpha.
QImage CaptureScreenImage(const RECT& area);

} // namespace platform::user
