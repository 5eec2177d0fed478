// Helpers shared by the parts of the window layer (creation, geometry, painting, activation).
#pragma once

#include "window/WindowTable.h"

#include <QRegion>

namespace platform::user {

// Z order: puts the window among its siblings after insertAfter (HWND_TOP, HWND_BOTTOM,
// HWND_TOPMOST, HWND_NOTOPMOST or a sibling). Table lock held.
void LinkWindowLocked(WindowObject& window, HWND insertAfter);
void UnlinkWindowLocked(WindowObject& window);

// Painting state. Table lock held.
void InvalidateLocked(WindowObject& window, const QRegion& region, bool erase);
void ValidateLocked(WindowObject& window, const QRegion& region);
// Brings the backing surface to the client size; the newly uncovered parts are invalidated.
void SyncSurfaceSizeLocked(WindowObject& window, bool redrawAll);
QRegion ClientRegionLocked(const WindowObject& window);

// Sends WM_SIZE and WM_MOVE with the window's current client size and position.
void SendSizeAndMove(HWND hwnd);

// Called while a window is being destroyed: it loses focus, capture and activation (with the
// messages for each). Owning thread.
void ReleaseInputStateOf(HWND hwnd);
// Clears every global reference to a window that has left the table.
void ForgetInputStateOf(HWND hwnd);

// Activation of a top-level window (WM_NCACTIVATE, WM_ACTIVATE, focus). Owning thread.
void ActivateWindow(HWND hwnd, int how);

// The deepest visible, enabled window under a screen point (NULL: none). Table lock held.
HWND HitTestLocked(POINT screen);

// Whether the show state change needs the window registered for other processes.
void TopLevelVisibilityChanged(HWND hwnd);

} // namespace platform::user
