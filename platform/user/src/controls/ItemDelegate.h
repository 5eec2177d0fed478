// The item delegate of list-box and combo-box widgets: a fixed item height, and for owner-drawn
// lists the item image painted by the parent through WM_DRAWITEM.
//
// An owner-drawn item is painted by sending WM_DRAWITEM (ODA_DRAWENTIRE, the item's state and
// data, rcItem at (0, 0) with the item's size) to the control's parent with a memory DC over
// an image of the item, which the widget then shows. That needs the parent's procedure on the
// Qt thread; for a control of another thread the item text is drawn instead. Qt thread.
#pragma once

#include "win32/controls.h"

#include <QStyledItemDelegate>

namespace platform::user {

// The model role holding an item's data (ULONG_PTR as qulonglong).
inline constexpr int kItemDataRole = Qt::UserRole + 1;

class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(HWND control, UINT ctlType, QObject* parent);

    void SetItemHeight(int height) { m_itemHeight = height; }
    void SetOwnerDraw(bool ownerDraw) { m_ownerDraw = ownerDraw; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool PaintOwnerDrawn(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;

    HWND m_control;
    UINT m_ctlType;
    int m_itemHeight = 0;
    bool m_ownerDraw = false;
};

// Asks the parent for the item height of an owner-drawn list (WM_MEASUREITEM); the default
// height when the parent leaves it. Control's thread.
int MeasureOwnerDrawnItem(HWND control, UINT ctlType, int itemId, int defaultHeight);

} // namespace platform::user
