// How the window table tells the Qt side that a window's peer must follow a change.
//
// Thread-safe. Changes are coalesced per window: the first change queues one call to the Qt
// thread, which reads the window's state from the table and applies everything that changed
// since, so many invalidations from a capture thread give one repaint.
#pragma once

#include "window/WindowObject.h"

namespace platform::user {

// Marks parts of the peer to bring up to date (PeerDirty bits). Table lock held.
void MarkPeerDirtyLocked(WindowObject& window, unsigned flags);
// The window has left the table: its peer is deleted on the Qt thread.
void PeerWindowGone(HWND hwnd);

} // namespace platform::user
