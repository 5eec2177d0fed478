// Reading back what windows show: the window tree composed from the backing images and frames
// (with Qt rendering the widgets of custom peers), regions, colour keys and alpha applied.
#include "peer/PeerManager.h"
#include "peer/PeerSnapshot.h"
#include "user/Application.h"
#include "user/WindowImage.h"

#include <QMetaObject>
#include <QPainter>

namespace platform::user {

namespace {

// The widget image of a custom peer; null when there is none or not on the Qt thread.
QImage CustomPeerImage(HWND hwnd)
{
    if (!IsQtThread())
        return {};
    // Lets pending peer work finish first, so that the widget looked up next is up to date.
    PeerManager::Instance().Flush();
    QWidget* widget = PeerManager::Instance().Widget(hwnd);
    if (!widget)
        return {};
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool IsCustomPeer(HWND hwnd);

// Paints the widgets a default peer shows over the window's image (a window's own scroll bars):
// its visible child widgets that are no other window's peer. Qt thread only.
void PaintPeerOverlays(QPainter& painter, HWND hwnd, QPoint peerOrigin)
{
    if (!IsQtThread())
        return;
    QWidget* peer = PeerManager::Instance().Widget(hwnd);
    if (!peer)
        return;
    for (QWidget* child : peer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children that are peers of other windows are skipped, since Compose draws those windows
        // itself and they would appear twice.
        if (child->isVisibleTo(peer) && PeerManager::Instance().WindowOf(child) == hwnd)
            painter.drawImage(peerOrigin + child->pos(), child->grab().toImage());
    }
}

// Builds the window's own content, then its children by recursion, and only then applies colour
// key, region and alpha, so these act on the children too. Returns a null image when the window
// can't be read. Visibility is checked for children here, but for the window itself it is left to
// the caller.
QImage Compose(HWND hwnd)
{
    PeerSnapshot s;
    if (!ReadSnapshot(hwnd, &s, false))
        return {};
    // A QImage without width or height is null and can't be painted on, so an empty window still
    // gets one pixel.
    int width = std::max<LONG>(1, s.rect.right - s.rect.left);
    int height = std::max<LONG>(1, s.rect.bottom - s.rect.top);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Off the Qt thread this stays null even for a custom peer, and the frame and backing image
    // are used instead.
    QImage custom = IsCustomPeer(hwnd) ? CustomPeerImage(hwnd) : QImage();
    if (!custom.isNull()) {
        painter.drawImage(s.PeerOrigin(), custom);
    } else {
        PaintFrame(painter, s, QPoint(0, 0), true);
        if (s.surface)
            painter.drawImage(QPoint(s.clientInWindow.left, s.clientInWindow.top),
                              s.surface->Snapshot());
        PaintPeerOverlays(painter, hwnd, s.PeerOrigin());
    }
    QRect client(s.clientInWindow.left, s.clientInWindow.top,
                 s.clientInWindow.right - s.clientInWindow.left,
                 s.clientInWindow.bottom - s.clientInWindow.top);
    // Children may reach beyond the client area; the clip keeps them off the frame.
    painter.setClipRect(client);
    // Walked backwards so that the first child in the list is painted last and ends up on top.
    for (auto it = s.children.rbegin(); it != s.children.rend(); ++it) {
        PeerSnapshot child;
        if (!ReadSnapshot(*it, &child, false) || !child.visible)
            continue;
        QImage childImage = Compose(*it);
        // A child's rectangle is relative to the parent's client area: with the client at (8, 30),
        // a child at (10, 20) is drawn at (18, 50).
        painter.drawImage(client.topLeft() + QPoint(child.rect.left, child.rect.top), childImage);
    }
    // The painter must let go of the image before the steps below replace it.
    painter.end();
    // Comes before the fading, which would change the colours that the key is compared with.
    if (s.Layered() && (s.layeredFlags & LWA_COLORKEY))
        image = ApplyColorKey(image, s.layeredKey);
    if (s.hasRegion) {
        QImage masked(image.size(), QImage::Format_ARGB32);
        masked.fill(Qt::transparent);
        QPainter mask(&masked);
        // Only pixels inside the region are copied; the rest stays transparent.
        mask.setClipRegion(s.region);
        mask.drawImage(0, 0, image);
        mask.end();
        image = masked;
    }
    // An alpha of 255 changes nothing, so the extra copy is spared.
    if (s.Layered() && (s.layeredFlags & LWA_ALPHA) && s.layeredAlpha < 255) {
        QImage faded(image.size(), QImage::Format_ARGB32);
        faded.fill(Qt::transparent);
        QPainter fade(&faded);
        fade.setOpacity(s.layeredAlpha / 255.0);
        fade.drawImage(0, 0, image);
        fade.end();
        image = faded;
    }
    return image;
}

bool IsCustomPeer(HWND hwnd)
{
    return IsQtThread() && PeerManager::Instance().IsCustom(hwnd);
}

} // namespace

QImage CaptureWindowImage(HWND hwnd)
{
    return Compose(hwnd);
}

QImage CaptureScreenImage(const RECT& area)
{
    QImage screen(std::max<LONG>(1, area.right - area.left),
                  std::max<LONG>(1, area.bottom - area.top), QImage::Format_ARGB32);
    screen.fill(Qt::black);
    std::vector<HWND> tops;
    {
        auto& table = WindowTable::Instance();
        // The lock covers only the copying of the handles. A window that goes away afterwards
        // fails ReadSnapshot and is skipped.
        auto lock = table.Lock();
        tops = table.TopLevels();
    }
    QPainter painter(&screen);
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        PeerSnapshot s;
        if (!ReadSnapshot(*it, &s, false) || !s.visible)
            continue;
        // Screen coordinates become image coordinates: with area.left at 100, a window at 150 is
        // drawn at x = 50. Parts outside the area are cut off by the painter.
        painter.drawImage(QPoint(s.screenRect.left - area.left, s.screenRect.top - area.top),
                          Compose(*it));
    }
    painter.end();
    return screen;
}

} // namespace platform::user
