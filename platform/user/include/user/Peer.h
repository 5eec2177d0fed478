// Hooks for window classes that present themselves with their own Qt widget (the standard
// controls), and the thread rules for reaching a window's peer.
//
// Every window has a peer on the Qt thread. By default it is a widget that shows the window's
// backing image and turns mouse and keyboard input into messages. A window class may supply its
// own widget instead (a push button, an edit field): the factory runs on the Qt thread when the
// window's peer is created and returns a widget without parent; the peer layer then owns it,
// places it at the window's geometry, mirrors visibility, enabled state and Z order, and deletes
// it when the window is destroyed. The class turns its widget's signals into notifications with
// NotifyParent (or any posting or sending call) from the slot, on the Qt thread.
#pragma once

#include "win32/window.h"

#include <functional>

class QWidget;

namespace platform::user {

enum class PeerInput {
    Widget,   // the widget handles its own mouse and keyboard input
    Messages, // input on the widget also becomes window messages, as for the default peer
};

// Creates the widget of a window of the class. hwnd is the window; the factory must not send
// messages to it (it may read the window table: GetWindowLongPtrW, GetWindowTextW,
// GetWindowRect).
using PeerFactory = std::function<QWidget*(HWND hwnd)>;

// Registers (or with an empty factory removes) the peer factory of a class name. Windows
// created afterwards use it. Thread-safe.
void SetClassPeerFactory(LPCWSTR className, PeerFactory factory,
                         PeerInput input = PeerInput::Widget);

// Runs fn with the window's peer widget on the Qt thread: at once when called there, otherwise
// queued (the call returns before fn runs). fn is dropped when the window or its peer is gone.
// Use it from a window procedure to mirror control state (text, check state, ranges) into the
// widget. Thread-safe.
void RunOnPeer(HWND hwnd, std::function<void(QWidget* widget)> fn);

// The peer widget of a window; only on the Qt thread; nullptr when there is none yet.
QWidget* PeerWidget(HWND hwnd);

// The window whose peer is widget or one of widget's ancestors; NULL when none.
HWND WindowFromPeer(const QWidget* widget);

// Sends msg to the parent of hwnd (the owner for a top-level window): SendMessageW when the
// parent belongs to the calling thread, otherwise queued as SendNotifyMessageW does, so a slot
// on the Qt thread never blocks on another thread. Returns the result of a direct send, else 0.
LRESULT NotifyParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace platform::user
