// Turning user input (from the Qt peers or from tests) into mouse and keyboard messages for the
// owning threads. Thread-safe.
#pragma once

#include "user/TestInput.h"

namespace platform::user {

void RouteMouse(POINT screen, MouseAction action, int wheelDelta, UINT modifiers);
void RouteKey(UINT vk, bool down, WCHAR ch, bool alt);
// Forgets the last press, so that the next one is no double click: the presses of a popup menu,
// which the menu's own widget takes, come between them.
void ForgetLastClick();

// The Qt cursor shape (Qt::CursorShape) of a cursor handle; -1 for none (hidden).
int CursorShapeOf(HCURSOR cursor);

} // namespace platform::user
