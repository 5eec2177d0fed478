// The item delegate of list-box and combo-box widgets.
#include "controls/ItemDelegate.h"

#include "controls/Images.h"

#include "win32/thread.h"
#include "win32/winuser.h"

#include <QPainter>

#include <cstring>

namespace platform::user {

// Paints and sizes the rows of list widgets, and measures them for owner-drawn controls. A row of
// an owner-drawn control is painted by the control's parent into a memory bitmap, which is then
// copied to the widget's painter; when that cannot be done, the Qt delegate's own painting takes
// over. The row height comes from SetItemHeight, and a control can obtain it beforehand with
// MeasureOwnerDrawnItem. Painting only reads the delegate's settings, so they must be in place
// before the view lays out or paints its rows.
ItemDelegate::ItemDelegate(HWND control, UINT ctlType, QObject* parent)
    : QStyledItemDelegate(parent), m_control(control), m_ctlType(ctlType)
{}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    if (m_ownerDraw && PaintOwnerDrawn(painter, option, index))
        return;
    QStyledItemDelegate::paint(painter, option, index);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Zero means that no height was set, and the height of Qt's own hint stays.
    if (m_itemHeight > 0)
        size.setHeight(m_itemHeight);
    return size;
}

bool ItemDelegate::PaintOwnerDrawn(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    HWND parent = GetParent(m_control);
    if (!parent || GetWindowThreadProcessId(parent, nullptr) != GetCurrentThreadId())
        return false;
    // CreateDIBSection refuses a bitmap without pixels, so an empty rectangle is painted as one
    // pixel.
    int width = std::max(1, option.rect.width());
    int height = std::max(1, option.rect.height());
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down: row y starts at bits + y * width, in the same
    // order as the QImage's scan lines.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !bits || !dc) {
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_control, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = m_ctlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_control));
    dis.itemID = static_cast<UINT>(index.row());
    dis.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected)
        dis.itemState |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus)
        dis.itemState |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = m_control;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width, height};
    dis.itemData = static_cast<ULONG_PTR>(index.data(kItemDataRole).toULongLong());
    // SendMessageW returns after the parent has handled the message, so the pixels can be read
    // straight afterwards.
    SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    if (oldFont)
        SelectObject(dc, oldFont);
    // A DIB's fourth byte is not alpha: the item is opaque.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* in = static_cast<const quint32*>(bits) + static_cast<size_t>(y) * width;
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    painter->drawImage(option.rect.topLeft(), image);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return true;
}

int MeasureOwnerDrawnItem(HWND control, UINT ctlType, int itemId, int defaultHeight)
{
    HWND parent = GetParent(control);
    if (!parent)
        return defaultHeight;
    RECT client{};
    GetClientRect(control, &client);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    mis.itemID = static_cast<UINT>(itemId);
    mis.itemWidth = static_cast<UINT>(client.right - client.left);
    mis.itemHeight = static_cast<UINT>(defaultHeight);
    SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // Accepts 1 to 32767. A parent that stores -1 in the unsigned field yields 0xFFFFFFFF and gets
    // the default height.
    return mis.itemHeight > 0 && mis.itemHeight < 0x8000 ? static_cast<int>(mis.itemHeight)
                                                         : defaultHeight;
}

} // namespace platform::user
