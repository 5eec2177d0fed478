// The header window of a report-view list view: a child of the list that carries the header's
// styles and takes the mouse on the column headers. The list's own widget draws the header, so
// the window stays hidden; its procedure hands the mouse and its style changes to the list,
// which keeps the columns, their order and the press being tracked.
#include "controls/ControlRegistry.h"
#include "controls/ListViewControl.h"
#include "controls/ListViewDirty.h"

#include "win32/input.h"

#include <algorithm>
#include <cstdlib>

namespace platform::user {

namespace {

// Every message looks the list up again through the header's parent, and a null result is tested
// before each use. The three mouse messages return 0 whether or not a list was found, so
// DefWindowProcW doesn't see them.
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto list = FindControlAs<ListViewControl>(GetParent(hwnd));
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (list)
            list->HeaderMouse(msg, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_STYLECHANGED:
        if (list && wParam == static_cast<WPARAM>(GWL_STYLE))
            list->HeaderStyleChanged(reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterHeaderClass()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &HeaderProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_HEADERW;
    RegisterClassExW(&wc);
}

// Creates the header window on demand and keeps it for later requests. The window is created
// outside the locked blocks, and m_header is set only on success, so a failed creation returns
// null and the next request tries again.
HWND ListViewControl::Header()
{
    {
        std::lock_guard guard(Mutex());
        if (m_header || View() != LVS_REPORT)
            return m_header;
    }
    RECT client{};
    GetClientRect(Hwnd(), &client);
    // WS_VISIBLE is left out on purpose: the list's widget draws the headers and this window must
    // not cover them.
    DWORD style = WS_CHILD | HDS_HORZ | ((Style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
    HWND header = CreateWindowExW(0, WC_HEADERW, L"", style, 0, 0, client.right, HeaderHeight(),
                                  Hwnd(), nullptr, nullptr, nullptr);
    std::lock_guard guard(Mutex());
    if (header) {
        m_header = header;
        m_headerStyle = style;
    }
    return m_header;
}

// The fallback makes the same HDS_BUTTONS choice as Header(), so creating the window doesn't
// change how the headers behave. HDS_DRAGDROP can come only from a later style change.
DWORD ListViewControl::HeaderStyle() const
{
    if (m_header)
        return m_headerStyle;
    return (Style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS;
}

void ListViewControl::HeaderStyleChanged(DWORD style)
{
    {
        std::lock_guard guard(Mutex());
        m_headerStyle = style;
    }
    MarkDirty(kLvDirtyColumns);
}

// Adds up widths in display order. With m_order {1, 0} and widths 100 for column 0 and 50 for
// column 1, x = 60 is past the first edge (50) but before the second (150), so the result is place
// 1, which holds column 0.
int ListViewControl::PlaceAt(int x) const
{
    int left = 0;
    for (size_t place = 0; place < m_order.size(); ++place) {
        left += m_columns[static_cast<size_t>(m_order[place])].cx;
        if (x < left)
            return x < 0 ? -1 : static_cast<int>(place);
    }
    return -1;
}

// Tracks one press from button down to button up and ends it as a column move, a click or nothing.
// The decision is made under the lock; marking dirty and notifying wait until it is released.
void ListViewControl::HeaderMouse(UINT msg, POINT at)
{
    int clicked = -1;
    bool moved = false;
    {
        std::lock_guard guard(Mutex());
        int place = PlaceAt(at.x);
        if (msg == WM_LBUTTONDOWN) {
            m_press = HeaderPress{place, at.x, false};
            return;
        }
        // True for moves without a press and for a press that began beside the headers.
        if (m_press.place < 0)
            return;
        // Once set, dragging stays set until the button is released, so returning to the starting
        // point doesn't turn the drag back into a click.
        if (std::abs(at.x - m_press.x) >= GetSystemMetrics(SM_CXDRAG) &&
            (HeaderStyle() & HDS_DRAGDROP))
            m_press.dragging = true;
        if (msg != WM_LBUTTONUP)
            return;
        HeaderPress press = std::exchange(m_press, HeaderPress{});
        if (press.dragging) {
            // Dropped beyond the last header: the column goes to the end.
            int to = place >= 0 ? place : at.x < 0 ? 0 : static_cast<int>(m_order.size()) - 1;
            moved = MoveColumnPlace(press.place, to);
        } else if (place == press.place && (HeaderStyle() & HDS_BUTTONS)) {
            clicked = m_order[static_cast<size_t>(place)];
        }
    }
    if (moved)
        MarkDirty(kLvDirtyColumns | kLvDirtyItems);
    if (clicked >= 0) {
        // Sent to the list's own window, which is the header's parent. iItem is the column's
        // index, not its place on screen.
        NMHEADERW notify{};
        notify.hdr.hwndFrom = m_header;
        notify.hdr.code = HDN_ITEMCLICKW;
        notify.iItem = clicked;
        SendMessageW(Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    }
}

// Here to is the place in the final order. Moving 0 to 2 in {0, 1, 2} first leaves {1, 2}, then
// gives {1, 2, 0}. Because to is below the old size, the insert position is at most the end of the
// shortened vector.
bool ListViewControl::MoveColumnPlace(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= static_cast<int>(m_order.size()) ||
        to >= static_cast<int>(m_order.size()))
        return false;
    int column = m_order[static_cast<size_t>(from)];
    m_order.erase(m_order.begin() + from);
    m_order.insert(m_order.begin() + to, column);
    return true;
}

LRESULT ListViewControl::SetColumnOrder(int count, const int* order)
{
    {
        std::lock_guard guard(Mutex());
        if (!order || count != static_cast<int>(m_columns.size()))
            return FALSE;
        std::vector<int> next(order, order + count);
        // The order must hold every column index exactly once, because PlaceAt indexes m_columns
        // with it unchecked. {0, 2, 2} fails at i = 1, where the sorted value is 2.
        std::vector<int> sorted = next;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i) {
            if (sorted[static_cast<size_t>(i)] != i)
                return FALSE;
        }
        m_order = std::move(next);
    }
    MarkDirty(kLvDirtyColumns | kLvDirtyItems);
    return TRUE;
}

// The caller's array must have room for count entries; a count other than the number of places is
// refused before anything is written.
LRESULT ListViewControl::GetColumnOrder(int count, int* order) const
{
    std::lock_guard guard(Mutex());
    if (!order || count != static_cast<int>(m_order.size()))
        return FALSE;
    std::copy(m_order.begin(), m_order.end(), order);
    return TRUE;
}

} // namespace platform::user
