// The default peer of a window: a widget that shows the window's frame and backing image, and
// the event filter that turns Qt input on a peer into window messages.
#pragma once

#include "win32/window.h"

#include <QObject>
#include <QWidget>

namespace platform::user {

// Bound to the Qt thread.
class DefaultPeerWidget : public QWidget {
public:
    explicit DefaultPeerWidget(HWND hwnd);
    HWND Window() const { return m_hwnd; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    HWND m_hwnd;
};

// Forwards mouse and key events of the widget it is installed on to the input router, and
// reports window-manager moves and resizes of top-level peers to the window's thread. Bound to
// the Qt thread.
class PeerInputFilter : public QObject {
public:
    PeerInputFilter(HWND hwnd, bool forwardInput, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Mouse(QEvent* event);
    bool Key(QEvent* event);
    void Moved(QWidget* widget);
    void PointerLeft(QWidget* widget);
    HWND m_hwnd;
    bool m_forwardInput;
};

// The virtual key of a Qt key code (0 when there is none).
UINT VirtualKeyOf(int qtKey);

} // namespace platform::user
