// Window snapshots for the Qt side, and the frame painting peers and captures share.
#include "peer/PeerSnapshot.h"

#include "window/InputState.h"

#include "win32/gdi.h"

#include <vector>

namespace platform::user {

namespace {

// Copies a window's state out of the table, paints its frame and handles key colours in images.
// ReadSnapshot gathers everything under one hold of the table lock, and PaintFrame later draws
// from that copy alone. The key colour functions either list the pixels that differ from the key
// as a region, in full or over a changed part, or return a copy of the image with the key pixels
// transparent. They compare red, green and blue and ignore alpha.
QColor SysColor(int index)
{
    COLORREF colour = GetSysColor(index);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void PaintEdge(QPainter& painter, QRect outer, int width, bool sunken)
{
    QColor dark = SysColor(COLOR_3DSHADOW);
    QColor light = SysColor(COLOR_3DHIGHLIGHT);
    // Each pass draws a one-pixel ring inside the last. The second pair of lines is drawn over the
    // first, so the top-right and bottom-left corners take its colour.
    for (int i = 0; i < width; ++i) {
        QRect r = outer.adjusted(i, i, -i, -i);
        painter.setPen(sunken ? dark : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

} // namespace

bool ReadSnapshot(HWND hwnd, PeerSnapshot* s, bool takeDirty)
{
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto window = table.Find(hwnd);
    if (!window || window->state == WindowState::Dead)
        return false;
    s->hwnd = hwnd;
    s->parent = window->parent;
    s->owner = window->owner;
    s->className = window->cls->name;
    s->style = window->style;
    s->exStyle = window->exStyle;
    s->rect = window->rect;
    s->screenRect = ScreenRectLocked(*window);
    s->clientInWindow = ClientRectInWindowLocked(*window);
    s->insets = NonClientInsets(window->style, window->exStyle, !window->parent);
    s->text = window->text;
    // A message-only window counts as hidden even when its style has WS_VISIBLE.
    s->visible = (window->style & WS_VISIBLE) && !window->messageOnly;
    s->enabled = !(window->style & WS_DISABLED);
    s->region = window->region;
    s->hasRegion = window->hasRegion;
    s->layeredKey = window->layeredKey;
    s->layeredAlpha = window->layeredAlpha;
    s->layeredFlags = window->layeredFlags;
    s->children = window->children;
    // The pixels are not copied: the snapshot shares the surface and keeps it alive.
    s->surface = window->surface;
    s->showState = window->showState;
    s->flashCount = window->flashCount;
    {
        // The input lock is taken while the table lock is held; code that needs both must keep
        // this order or risk a deadlock.
        auto& input = InputState::Get();
        std::lock_guard guard(input.lock);
        s->active = input.active == hwnd;
    }
    s->creating = window->state == WindowState::Creating;
    // The bits and the queued mark are cleared under the same lock as the state was read. A change
    // made earlier is in this snapshot, and a later one schedules the window again. A window still
    // being created keeps its bits for the Sync that builds its peer.
    if (takeDirty && !s->creating) {
        s->dirty = window->peerDirty;
        window->peerDirty = 0;
        window->peerQueued = false;
    }
    return true;
}

void PaintFrame(QPainter& painter, const PeerSnapshot& s, QPoint origin, bool withManaged)
{
    int width = s.rect.right - s.rect.left;
    int height = s.rect.bottom - s.rect.top;
    QRect whole(origin, QSize(width, height));
    QRect client(origin + QPoint(s.clientInWindow.left, s.clientInWindow.top),
                 QSize(s.clientInWindow.right - s.clientInWindow.left,
                       s.clientInWindow.bottom - s.clientInWindow.top));
    // A window whose client area fills it has no frame to paint.
    if (whole == client)
        return;
    QRegion frame = QRegion(whole) - QRegion(client);
    // Leaves out the outer ring that the window manager draws, so a peer paints only what remains,
    // such as a client edge.
    if (!withManaged && s.insets.managed.top + s.insets.managed.left > 0)
        frame -= QRegion(whole) -
                 QRegion(whole.adjusted(s.insets.managed.left, s.insets.managed.top,
                                        -s.insets.managed.right, -s.insets.managed.bottom));
    painter.save();
    // The clip keeps the fills below, which cover the whole rectangle, off the client area.
    painter.setClipRegion(frame);
    painter.fillRect(whole, SysColor(COLOR_3DFACE));
    if (s.style & WS_BORDER) {
        painter.setPen(SysColor(COLOR_WINDOWFRAME));
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
        // so it is shrunk by one to stay inside.
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
    }
    int frameWidth = (s.insets.total.left - s.insets.managed.left) > 0 ? 0 : s.insets.managed.left;
    QRect inner = whole.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so testing for any bit would take a
    // plain border for a caption.
    if ((s.style & WS_CAPTION) == WS_CAPTION) {
        int captionTop = whole.top() + s.insets.managed.left;
        // The left inset stands for the frame's thickness above the caption too: with 4 left and
        // 24 top, the caption starts 4 down and is 20 high.
        int captionHeight = s.insets.managed.top - s.insets.managed.left;
        QRect caption(whole.left() + s.insets.managed.left, captionTop,
                      width - s.insets.managed.left - s.insets.managed.right, captionHeight);
        painter.fillRect(caption, SysColor(s.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        painter.setPen(SysColor(COLOR_CAPTIONTEXT));
        painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdWString(s.text));
        inner.setTop(caption.bottom() + 1);
    }
    // The client edge wins when both edge styles are set.
    int edge = (s.exStyle & WS_EX_CLIENTEDGE) ? 2 : (s.exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    if (edge) {
        QRect edged(origin + QPoint(s.insets.managed.left, s.insets.managed.top),
                    QSize(width - s.insets.managed.left - s.insets.managed.right,
                          height - s.insets.managed.top - s.insets.managed.bottom));
        PaintEdge(painter, edged.adjusted(0, 0, -1, -1), edge, true);
    }
    painter.restore();
}

namespace {

QRgb KeyRgb(COLORREF key)
{
    // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are put
    // in order: 0x000000FF, pure red, becomes 0x00FF0000.
    return qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0x00FFFFFF;
}

// The runs of one row without the key, as [x0, x1) pairs.
void RowRuns(const QRgb* row, int width, QRgb key, std::vector<int>* runs)
{
    runs->clear();
    int x = 0;
    // In a row of 6 pixels with the key at 0 and 3, the runs are 1 to 3 and 4 to 6, stored as 1,
    // 3, 4, 6.
    while (x < width) {
        while (x < width && (row[x] & 0x00FFFFFF) == key)
            ++x;
        const int start = x;
        while (x < width && (row[x] & 0x00FFFFFF) != key)
            ++x;
        // When the row ends in key pixels, start equals width and no empty run is stored.
        if (x > start) {
            runs->push_back(start);
            runs->push_back(x);
        }
    }
}

void AddBand(std::vector<QRect>* rects, const std::vector<int>& runs, int top, int height)
{
    // The runs come in pairs, and a row of nothing but key pixels has none, so its band adds no
    // rectangle.
    for (size_t i = 0; i + 1 < runs.size(); i += 2)
        rects->emplace_back(runs[i], top, runs[i + 1] - runs[i], height);
}

} // namespace

// Rows with the same runs as the row above extend its band, so the rectangles come out in the
// banded, y-x sorted form a region keeps (the form adding them one by one would give).
QRegion RegionWithoutColour(const QImage& image, COLORREF colour)
{
    // Other formats are converted so that each row can be read as 32-bit pixels.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = KeyRgb(colour);
    std::vector<QRect> rects;
    std::vector<int> band, runs;
    int bandTop = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        RowRuns(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width(), key, &runs);
        // With 5 rows, the first two all key and the rest holding the run 1 to 3, the empty band
        // ends at row 2 without a rectangle. The last band is closed after the loop as one
        // rectangle at (1,2), 2 wide and 3 high.
        if (runs == band)
            continue;
        AddBand(&rects, band, bandTop, y - bandTop);
        band.swap(runs);
        bandTop = y;
    }
    AddBand(&rects, band, bandTop, rgb.height() - bandTop);
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void UpdateRegionWithoutColour(QRegion* region, const QImage& part, QPoint offset, COLORREF colour)
{
    // The part's whole area is cut out before its pixels are added back; otherwise pixels that
    // have turned into the key colour would stay in the region.
    if (part.isNull())
        return;
    *region -= QRect(offset, part.size());
    *region += RegionWithoutColour(part, colour).translated(offset);
}

QImage ApplyColorKey(const QImage& image, const QRect& area, COLORREF key)
{
    // The result has the size of the area clipped to the image, and is null when nothing is left.
    const QRect part = area & image.rect();
    if (part.isEmpty())
        return QImage();
    // The direct loop below reads 32-bit rows, so other formats go through the whole-image version
    // on a copy of the part.
    if (image.format() != QImage::Format_RGB32)
        return ApplyColorKey(image.copy(part), key)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(part.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb keyRgb = KeyRgb(key);
    for (int y = 0; y < part.height(); ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(part.top() + y)) + part.left();
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            out[x] = (in[x] & 0x00FFFFFF) == keyRgb ? 0 : (in[x] | 0xFF000000u);
    }
    return result;
}

QImage ApplyColorKey(const QImage& image, COLORREF key)
{
    // The converted image may share its data with the source; the non-const scanLine below
    // detaches it, so the source stays unchanged.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0x00FFFFFF;
    const int width = result.width();
    const int height = result.height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0x00FFFFFF) == keyRgb)
                row[x] = 0;
        }
    }
    return result;
}

} // namespace platform::user
