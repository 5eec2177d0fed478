// A copy of what a window's presentation depends on, read from the table in one go so that the
// Qt side never holds the table lock while it works.
#pragma once

#include "window/WindowTable.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>

#include <memory>
#include <string>
#include <vector>

namespace platform::user {

struct PeerSnapshot {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::wstring className;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};           // window rectangle: parent client coordinates (screen for top-level)
    RECT screenRect{};     // window rectangle on the screen
    RECT clientInWindow{}; // the client area in window coordinates
    FrameInsets insets;
    std::wstring text;
    bool visible = false; // its own WS_VISIBLE
    bool enabled = true;
    bool active = false;
    QRegion region; // window coordinates
    bool hasRegion = false;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    std::vector<HWND> children; // topmost first
    std::shared_ptr<gdi::Surface> surface;
    unsigned dirty = 0;
    int showState = SW_SHOWNORMAL;
    int flashCount = 0;
    bool creating = false; // still in its creation messages: no peer yet

    bool TopLevel() const { return parent == nullptr; }
    bool Layered() const { return (exStyle & WS_EX_LAYERED) && layeredFlags; }
    // Where the peer widget starts inside the window rectangle: after the part of the frame the
    // window manager draws.
    QPoint PeerOrigin() const { return QPoint(insets.managed.left, insets.managed.top); }
    QPoint ClientInPeer() const
    {
        return QPoint(clientInWindow.left, clientInWindow.top) - PeerOrigin();
    }
};

// Reads a window's snapshot; false when the window is gone. With takeDirty the window's pending
// peer changes are handed over (and cleared in the table), except while it is being created.
bool ReadSnapshot(HWND hwnd, PeerSnapshot* snapshot, bool takeDirty);

// Paints the non-client frame of the window with origin as the window's top-left corner;
// withManaged paints the caption and frame the window manager would draw as well.
void PaintFrame(QPainter& painter, const PeerSnapshot& snapshot, QPoint origin, bool withManaged);

// The pixels of the key colour made fully transparent.
QImage ApplyColorKey(const QImage& image, COLORREF key);
// The part area of an RGB32 image with the pixels of the key colour made fully transparent,
// premultiplied (what ApplyColorKey gives there, ready to draw).
QImage ApplyColorKey(const QImage& image, const QRect& area, COLORREF key);

// The pixels of an image that do not have the colour.
QRegion RegionWithoutColour(const QImage& image, COLORREF colour);
// Brings region, the pixels without the colour of a larger image, up to date after the part of
// that image at offset changed to part.
void UpdateRegionWithoutColour(QRegion* region, const QImage& part, QPoint offset, COLORREF colour);

} // namespace platform::user
