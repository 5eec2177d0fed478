// Tab controls. Tabs, the selection and the image list are kept here, and so is the geometry
// the system lays its pages out with (TCM_GETITEMRECT, TCM_ADJUSTRECT, TCM_HITTEST): one row
// of tabs along the top, each as wide as its text (and image) with padding. The user's choice
// sends TCN_SELCHANGING (a nonzero answer keeps the current tab) and then TCN_SELCHANGE;
// TCM_SETCURSEL sends neither, as on Windows. WM_ERASEBKGND fills the client area with the
// face colour.
#include "controls/ControlRegistry.h"
#include "controls/ImageListInternal.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <vector>

namespace platform::user {

namespace {

// Keeps the tabs and selection in the control and mirrors them into a Qt tab bar. Messages change
// the state under the mutex and mark it dirty, and Apply then copies it to the widget. Geometry is
// computed from the control's own font, text and image sizes without asking the bar. Clicks on the
// bar, arrow keys and TCM_SETCURFOCUS all go through UserSelect, which asks the parent before it
// commits. Apply silences the bar's signals, so its own updates do not come back as user choices.
constexpr unsigned kDirtyTabs = kDirtyFirstOwn << 0;
constexpr unsigned kDirtySelection = kDirtyFirstOwn << 1;

// Space on each side of a tab's text, so a text 40 pixels wide makes a tab of 52.
constexpr int kPadding = 6;
// Space to the left of the first tab and above the row; ItemRects, AdjustRect and TabPeer use the
// same value, which keeps pages below the tabs.
constexpr int kMargin = 2;

// Image is an index into the image list, with -1 for none; param is the caller's value, stored and
// returned unread.
struct TabItem {
    std::wstring text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// The widget: a tab bar along the top over a frame for the pages.
class TabPeer : public QWidget {
public:
    // The bar is a child of this widget, so Qt deletes it along with the peer. Its own base line
    // is off because paintEvent draws the page frame.
    TabPeer() : m_bar(new QTabBar(this)) { m_bar->setDrawBase(false); }
    QTabBar* Bar() const { return m_bar; }
    void SetRowHeight(int height)
    {
        m_rowHeight = height;
        Place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        // The frame starts where the tab row ends, at y 22 for a row of 20.
        frame.rect = rect().adjusted(0, m_rowHeight + kMargin, 0, 0);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

private:
    // The bar reaches one pixel past the top of the frame, so the tabs overlap its edge: with a
    // row of 20 the bar is 23 high and the frame starts at 22.
    void Place() { m_bar->setGeometry(0, 0, width(), m_rowHeight + kMargin + 1); }

    QTabBar* m_bar;
    int m_rowHeight = 20;
};

class TabControl : public Control {
public:
    TabControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    void UserSelect(int index);
    bool PeerEvent(QWidget* target, QEvent* event) override;

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSTATIC; }

private:
    int RowHeight() const;
    std::vector<RECT> ItemRects() const; // lock held
    LRESULT Insert(int index, const TCITEMW* item);
    LRESULT GetItem(int index, TCITEMW* item) const;
    LRESULT SetItem(int index, const TCITEMW* item);
    LRESULT Delete(int index);
    LRESULT SetCurSel(int index);
    LRESULT HitTest(TCHITTESTINFO* info) const;
    LRESULT AdjustRect(bool larger, RECT* rect) const;

    std::vector<TabItem> m_tabs;
    // The selected tab, or -1 when there is none, which also happens after the selected tab is
    // deleted.
    int m_cursel = -1;
    // While this is -1, TCM_GETCURFOCUS answers with the selected tab.
    int m_focus = -1;
    HIMAGELIST m_images = nullptr;
    // Set by TCM_SETITEMSIZE. A height above zero replaces the computed one; the width counts only
    // with TCS_FIXEDWIDTH.
    SIZE m_itemSize{0, 0};
};

// The row fits the taller of text and images: a font height of 13 gives 20, and 32-pixel images
// raise that to 36. Callers such as ItemRects already hold the mutex, so it has to allow a second
// lock by the same thread.
int TabControl::RowHeight() const
{
    std::lock_guard guard(Mutex());
    if (m_itemSize.cy > 0)
        return m_itemSize.cy;
    int height = FontHeight(Font()) + 7;
    QSize image = ImageListSize(m_images);
    return std::max(height, image.height() + 4);
}

// Lays the tabs side by side, each starting where the previous one ends. Texts 40 and 30 wide
// without images give x ranges 2 to 54 and 54 to 96. Nothing is cached, so a change of text, font
// or images shows in the next call.
std::vector<RECT> TabControl::ItemRects() const
{
    std::vector<RECT> rects;
    int height = RowHeight();
    int left = kMargin;
    QSize image = ImageListSize(m_images);
    bool fixed = (Style() & TCS_FIXEDWIDTH) && m_itemSize.cx > 0;
    for (const TabItem& tab : m_tabs) {
        int width = fixed ? m_itemSize.cx : MeasureText(Font(), tab.text).cx + 2 * kPadding;
        // With fixed widths the image takes its space from the tab instead of widening it.
        if (!fixed && tab.image >= 0 && !image.isEmpty())
            width += image.width() + 3;
        rects.push_back(RECT{left, kMargin, left + width, kMargin + height});
        left += width;
    }
    return rects;
}

LRESULT TabControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The cast through a signed type keeps -1 as -1, so the range checks in the handlers can
    // reject it.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_ERASEBKGND: {
        // The control erases itself with the face colour, within the DC's clipping.
        RECT client{};
        GetClientRect(Hwnd(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case TCM_INSERTITEMW:
        return Insert(index, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_GETITEMW:
        return GetItem(index, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW:
        return SetItem(index, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_DELETEITEM:
        return Delete(index);
    case TCM_DELETEALLITEMS: {
        {
            std::lock_guard guard(Mutex());
            m_tabs.clear();
            m_cursel = m_focus = -1;
        }
        MarkDirty(kDirtyTabs);
        return TRUE;
    }
    case TCM_GETITEMCOUNT: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_tabs.size());
    }
    case TCM_GETCURSEL: {
        std::lock_guard guard(Mutex());
        return m_cursel;
    }
    case TCM_SETCURSEL:
        return SetCurSel(index);
    case TCM_GETCURFOCUS: {
        std::lock_guard guard(Mutex());
        return m_focus >= 0 ? m_focus : m_cursel;
    }
    // Takes the same path as a click, so the parent is notified and may refuse.
    case TCM_SETCURFOCUS:
        UserSelect(index);
        return 0;
    case TCM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        std::lock_guard guard(Mutex());
        auto rects = ItemRects();
        if (!rect || index < 0 || index >= static_cast<int>(rects.size()))
            return FALSE;
        *rect = rects[static_cast<size_t>(index)];
        return TRUE;
    }
    case TCM_HITTEST:
        return HitTest(reinterpret_cast<TCHITTESTINFO*>(lParam));
    case TCM_ADJUSTRECT:
        return AdjustRect(wParam != 0, reinterpret_cast<RECT*>(lParam));
    // Answers with the size in use so far, so it has to be measured before the new one is stored.
    // A first tab 52 wide in a row of 20 gives MAKELRESULT(52, 20); without tabs the width is 0.
    case TCM_SETITEMSIZE: {
        LRESULT old = 0;
        {
            std::lock_guard guard(Mutex());
            auto rects = ItemRects();
            old = MAKELRESULT(rects.empty() ? 0 : rects.front().right - rects.front().left,
                              RowHeight());
            // The halves are read as signed, so 0xFFFF becomes -1 and counts as no size given.
            m_itemSize =
                SIZE{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        }
        MarkDirty(kDirtyTabs);
        return old;
    }
    case TCM_GETROWCOUNT:
        return 1;
    // Hands the previous list back to the caller; the control does not destroy it.
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = nullptr;
        {
            std::lock_guard guard(Mutex());
            old = std::exchange(m_images, reinterpret_cast<HIMAGELIST>(lParam));
        }
        MarkDirty(kDirtyTabs);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: {
        std::lock_guard guard(Mutex());
        return reinterpret_cast<LRESULT>(m_images);
    }
    case TCM_SETITEMEXTRA:
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        NMHDR header{};
        NotifyHeader(TCN_KEYDOWN, &header);
        // Copied out under the lock, so that the lock is not held while UserSelect notifies the
        // parent.
        int current = 0, count = 0;
        {
            std::lock_guard guard(Mutex());
            current = m_cursel;
            count = static_cast<int>(m_tabs.size());
        }
        // The arrows stop at either end without wrapping. With nothing selected, current is -1, so
        // the right arrow picks tab 0 and the left one does nothing.
        if (wParam == VK_RIGHT && current + 1 < count)
            UserSelect(current + 1);
        else if (wParam == VK_LEFT && current > 0)
            UserSelect(current - 1);
        return 0;
    }
    default:
        return Default(msg, wParam, lParam);
    }
}

// An index past the end appends, a negative one fails with -1. Fields not named in the mask keep
// the TabItem defaults.
LRESULT TabControl::Insert(int index, const TCITEMW* item)
{
    if (!item || index < 0)
        return -1;
    TabItem tab;
    if ((item->mask & TCIF_TEXT) && item->pszText)
        tab.text = item->pszText;
    if (item->mask & TCIF_IMAGE)
        tab.image = item->iImage;
    if (item->mask & TCIF_PARAM)
        tab.param = item->lParam;
    if (item->mask & TCIF_STATE)
        tab.state = item->dwState & item->dwStateMask;
    {
        std::lock_guard guard(Mutex());
        index = std::min(index, static_cast<int>(m_tabs.size()));
        m_tabs.insert(m_tabs.begin() + index, tab);
        // With no selection tab 0 becomes selected, without any notification. Otherwise the same
        // tab stays selected: with tab 1 current, an insert at 0 moves the selection to 2.
        if (m_cursel < 0)
            m_cursel = 0;
        else if (index <= m_cursel)
            ++m_cursel;
    }
    MarkDirty(kDirtyTabs);
    return index;
}

// Fills only the fields the caller's mask asks for, and of the state only the bits in dwStateMask.
// The text copy is bounded by cchTextMax.
LRESULT TabControl::GetItem(int index, TCITEMW* item) const
{
    std::lock_guard guard(Mutex());
    if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return FALSE;
    const TabItem& tab = m_tabs[static_cast<size_t>(index)];
    if (item->mask & TCIF_TEXT)
        CopyTextOut(tab.text, item->pszText, item->cchTextMax);
    if (item->mask & TCIF_IMAGE)
        item->iImage = tab.image;
    if (item->mask & TCIF_PARAM)
        item->lParam = tab.param;
    if (item->mask & TCIF_STATE)
        item->dwState = tab.state & item->dwStateMask;
    return TRUE;
}

// Fields outside the mask keep their values.
LRESULT TabControl::SetItem(int index, const TCITEMW* item)
{
    {
        std::lock_guard guard(Mutex());
        if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
            return FALSE;
        TabItem& tab = m_tabs[static_cast<size_t>(index)];
        if (item->mask & TCIF_TEXT)
            tab.text = TextIn(item->pszText);
        if (item->mask & TCIF_IMAGE)
            tab.image = item->iImage;
        if (item->mask & TCIF_PARAM)
            tab.param = item->lParam;
        // Only bits in dwStateMask change: state 1 with mask 2 and new value 2 gives 3.
        if (item->mask & TCIF_STATE)
            tab.state = (tab.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
    }
    MarkDirty(kDirtyTabs);
    return TRUE;
}

LRESULT TabControl::Delete(int index)
{
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_tabs.size()))
            return FALSE;
        m_tabs.erase(m_tabs.begin() + index);
        // Deleting the selected tab selects no neighbour and notifies nobody. Deleting an earlier
        // one shifts the selection along: tab 3 becomes 2 when tab 1 goes.
        if (m_cursel == index)
            m_cursel = -1;
        else if (m_cursel > index)
            --m_cursel;
        if (m_focus >= static_cast<int>(m_tabs.size()))
            m_focus = -1;
    }
    MarkDirty(kDirtyTabs);
    return TRUE;
}

// Returns the previously selected tab, which can be -1 just like the failure answer. Marking only
// the selection dirty spares the bar a rebuild.
LRESULT TabControl::SetCurSel(int index)
{
    int old = -1;
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_tabs.size()))
            return -1;
        old = m_cursel;
        m_cursel = m_focus = index;
    }
    MarkDirty(kDirtySelection);
    return old;
}

// Runs in three steps: check under the lock, ask the parent without it, then commit under it
// again. Choosing the tab that is already current returns early, so the parent hears nothing.
void TabControl::UserSelect(int index)
{
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_tabs.size()) || index == m_cursel)
            return;
    }
    NMHDR header{};
    if (NotifyHeader(TCN_SELCHANGING, &header)) {
        MarkDirty(kDirtySelection); // refused: the widget shows the kept tab again
        return;
    }
    {
        std::lock_guard guard(Mutex());
        // The parent's TCN_SELCHANGING handler can delete tabs while the lock is free, so the
        // index is checked again before it is stored.
        if (index >= static_cast<int>(m_tabs.size()))
            return;
        m_cursel = m_focus = index;
    }
    MarkDirty(kDirtySelection);
    // Sent after the new index is stored, so a parent that asks for TCM_GETCURSEL in its handler
    // gets the new tab.
    NotifyHeader(TCN_SELCHANGE, &header);
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two tabs belongs to
// the right one. The flag is the same over a tab's image as over its text.
LRESULT TabControl::HitTest(TCHITTESTINFO* info) const
{
    if (!info)
        return -1;
    std::lock_guard guard(Mutex());
    auto rects = ItemRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], info->pt)) {
            info->flags = TCHT_ONITEMLABEL;
            return static_cast<LRESULT>(i);
        }
    }
    info->flags = TCHT_NOWHERE;
    return -1;
}

// Converts between the control's rectangle and its page area; the two directions undo each other
// exactly. With a row of 20, top is 2 + 20 + 2 + 2 = 26, so a control of 0, 0, 200, 100 has the
// page area 4, 26, 196, 96.
LRESULT TabControl::AdjustRect(bool larger, RECT* rect) const
{
    if (!rect)
        return 0;
    int top = kMargin + RowHeight() + kMargin + 2;
    if (larger) {
        rect->left -= 4;
        rect->right += 4;
        rect->top -= top;
        rect->bottom += 4;
    } else {
        rect->left += 4;
        rect->right -= 4;
        rect->top += top;
        rect->bottom -= 4;
    }
    return 0;
}

// Reports a click on release and still passes the event on to the base class. The selection does
// not change here; it follows from the bar's currentChanged signal.
bool TabControl::PeerEvent(QWidget* target, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        bool right = mouse->button() == Qt::RightButton;
        bool release = event->type() == QEvent::MouseButtonRelease;
        if (release) {
            UINT code = right ? NM_RCLICK : NM_CLICK;
            TabControl* self = this;
            RunOnControlThread([self, code] {
                NMHDR header{};
                self->NotifyHeader(code, &header);
            });
        }
    }
    return Control::PeerEvent(target, event);
}

QWidget* TabControl::CreateWidget()
{
    auto* peer = new TabPeer;
    // The connection lives as long as the bar, so a strong pointer in it would keep the control
    // alive.
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(peer->Bar(), &QTabBar::currentChanged, peer->Bar(), [weak](int index) {
        // The bar has already switched when this signal arrives, and the parent is asked only
        // afterwards. If it refuses, UserSelect marks the selection dirty and Apply moves the bar
        // back.
        PostControlStep<TabControl>(weak, [index](TabControl* self) { self->UserSelect(index); });
    });
    return peer;
}

// Copies the control's state to the bar. Tabs are rebuilt as a whole rather than compared one by
// one.
void TabControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* peer = dynamic_cast<TabPeer*>(widget);
    if (!peer)
        return;
    QTabBar* bar = peer->Bar();
    // Removing, adding and selecting tabs below would emit currentChanged, which UserSelect would
    // treat as the user's choice and report to the parent.
    QSignalBlocker blocker(bar);
    if (dirty & kDirtyFont)
        bar->setFont(QtFontOf(Font()));
    // The font is included because the row height depends on it.
    if (dirty & (kDirtyTabs | kDirtyFont)) {
        peer->SetRowHeight(RowHeight());
        while (bar->count())
            bar->removeTab(0);
        for (const TabItem& tab : m_tabs) {
            int at = bar->addTab(ToQString(tab.text));
            QImage image = ImageListImage(m_images, tab.image);
            if (!image.isNull())
                bar->setTabIcon(at, QIcon(QPixmap::fromImage(image)));
        }
        // Qt would otherwise draw the icons at the size its style prefers, not that of the image
        // list.
        QSize image = ImageListSize(m_images);
        if (!image.isEmpty())
            bar->setIconSize(image);
    }
    // Qt makes the first tab added to an empty bar current, so after kDirtyTabs the kept selection
    // has to be set again.
    if (dirty & (kDirtyTabs | kDirtySelection))
        bar->setCurrentIndex(m_cursel);
}

} // namespace

void RegisterTabClass()
{
    RegisterControlClass(WC_TABCONTROLW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<TabControl>);
}

} // namespace platform::user
