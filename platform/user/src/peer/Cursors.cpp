// Cursors: the stock cursors as Qt cursor shapes, the current cursor and its visibility.
#include "message/InputRouter.h"
#include "peer/PeerBridge.h"
#include "window/InputState.h"
#include "window/WindowTable.h"

#include "win32/error.h"
#include "win32/input.h"

#include <Qt>

#include <array>

namespace platform::user {

namespace {

struct StockCursor {
    uintptr_t id;
    Qt::CursorShape shape;
};

// The position in this table determines the handle, so reordering entries changes the value
// LoadCursorW returns for a cursor. For example, id 32514 sits at index 2 and gets handle
// 0x00050002, which CursorShapeOf turns back into Qt::WaitCursor.
constexpr std::array<StockCursor, 14> kStockCursors{{
    {32512, Qt::ArrowCursor},
    {32513, Qt::IBeamCursor},
    {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},
    {32516, Qt::UpArrowCursor},
    {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor},
    {32644, Qt::SizeHorCursor},
    {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},
    {32648, Qt::ForbiddenCursor},
    {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},
    {32651, Qt::WhatsThisCursor},
}};

// Stock cursor handles: a fixed value per cursor, apart from every other handle kind.
constexpr uintptr_t kCursorHandleBase = 0x00050000;

} // namespace

int CursorShapeOf(HCURSOR cursor)
{
    auto value = reinterpret_cast<uintptr_t>(cursor);
    // A null cursor lies below the base and so yields -1, the hidden cursor.
    if (value < kCursorHandleBase || value >= kCursorHandleBase + kStockCursors.size())
        return -1;
    return kStockCursors[value - kCursorHandleBase].shape;
}

} // namespace platform::user

using namespace platform::user;

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    // The name is compared as a number, so only integer ids can match. With a module handle given,
    // the table is not searched and the call fails.
    auto id = reinterpret_cast<uintptr_t>(lpCursorName);
    if (!hInstance) {
        for (size_t i = 0; i < kStockCursors.size(); ++i) {
            if (kStockCursors[i].id == id)
                return reinterpret_cast<HCURSOR>(kCursorHandleBase + i);
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR old = nullptr;
    HWND over = nullptr;
    {
        auto& state = InputState::Get();
        std::lock_guard guard(state.lock);
        old = state.cursor;
        state.cursor = hCursor;
        over = state.cursorWindow;
    }
    // The input lock is released before the table lock is taken, so the two are never nested here.
    // The window under the cursor may have gone in between, hence the lookup.
    if (old != hCursor && over) {
        auto lock = WindowTable::Instance().Lock();
        if (auto window = WindowTable::Instance().Find(over))
            MarkPeerDirtyLocked(*window, kPeerCursor);
    }
    return old;
}

HCURSOR GetCursor()
{
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    return state.cursor;
}

// Calls add up: two hides need two shows to get back to the earlier count. The new count is
// returned, and the window under the cursor is marked on each call, even if visibility stays the
// same.
int ShowCursor(BOOL bShow)
{
    HWND over = nullptr;
    int count = 0;
    {
        auto& state = InputState::Get();
        std::lock_guard guard(state.lock);
        state.cursorShowCount += bShow ? 1 : -1;
        count = state.cursorShowCount;
        over = state.cursorWindow;
    }
    auto lock = WindowTable::Instance().Lock();
    if (auto window = over ? WindowTable::Instance().Find(over) : nullptr)
        MarkPeerDirtyLocked(*window, kPeerCursor);
    return count;
}
