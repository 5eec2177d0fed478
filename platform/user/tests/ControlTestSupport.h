// Shared support of the control, dialog, menu, clipboard and common-dialog tests: a parent
// window that records the notifications it receives, message and Qt pumping with a deadline,
// and access to a control's peer widget.
#pragma once

#include "user/Application.h"
#include "user/DialogHook.h"
#include "user/Peer.h"

#include "win32/clipboard.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/dialog.h"
#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/menu.h"
#include "win32/thread.h"
#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace controltest {

// A notification the parent received, with the payload of the records the tests look at.
struct Note {
    UINT message = 0;
    UINT code = 0; // WM_COMMAND: HIWORD(wParam); WM_NOTIFY: NMHDR code; scrolls: LOWORD
    int id = 0;    // WM_COMMAND: LOWORD(wParam); WM_NOTIFY: idFrom
    HWND from = nullptr;
    int position = 0; // scrolls: HIWORD(wParam)
    // WM_NOTIFY payloads.
    int item = -1;
    int subItem = 0;
    UINT newState = 0;
    UINT oldState = 0;
    UINT changed = 0;
    LPARAM param = 0;
    POINT point{};
    int iPos = 0;
    int iDelta = 0;
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
};

// The recording parent. Its answers to notifications that can be refused are set by the
// tests (refuse), and a test may hook any message (onMessage, returning true when handled).
class Recorder {
public:
    static Recorder& Get()
    {
        static Recorder recorder;
        return recorder;
    }

    HWND Create(int width = 400, int height = 300)
    {
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &Recorder::Proc;
            wc.lpszClassName = L"ControlTestParent";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            return RegisterClassExW(&wc) != 0;
        }();
        (void)registered;
        return CreateWindowExW(0, L"ControlTestParent", L"Control test",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    }

    std::vector<Note>& Notes() { return m_notes; }
    void Clear() { m_notes.clear(); }
    std::vector<Note> Of(UINT message, UINT code) const
    {
        std::vector<Note> found;
        for (const Note& note : m_notes) {
            if (note.message == message && note.code == code)
                found.push_back(note);
        }
        return found;
    }
    // The codes of the notifications of one message, in order.
    std::vector<UINT> Codes(UINT message) const
    {
        std::vector<UINT> codes;
        for (const Note& note : m_notes) {
            if (note.message == message)
                codes.push_back(note.code);
        }
        return codes;
    }

    std::function<LRESULT(UINT code, LPARAM lParam)> refuse; // the answer to WM_NOTIFY
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> onMessage;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        Recorder& self = Get();
        LRESULT handled = 0;
        if (self.onMessage && self.onMessage(hwnd, msg, wParam, lParam, &handled))
            return handled;
        Note note;
        note.message = msg;
        switch (msg) {
        case WM_COMMAND:
            note.code = HIWORD(wParam);
            note.id = LOWORD(wParam);
            note.from = reinterpret_cast<HWND>(lParam);
            self.m_notes.push_back(note);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            note.code = LOWORD(wParam);
            note.position = static_cast<SHORT>(HIWORD(wParam));
            note.from = reinterpret_cast<HWND>(lParam);
            self.m_notes.push_back(note);
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            note.code = header->code;
            note.id = static_cast<int>(header->idFrom);
            note.from = header->hwndFrom;
            Fill(&note, header);
            self.m_notes.push_back(note);
            return self.refuse ? self.refuse(header->code, lParam) : 0;
        }
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
    }

    static void Fill(Note* note, const NMHDR* header)
    {
        UINT code = header->code;
        if (code == LVN_ITEMCHANGED || code == LVN_ITEMCHANGING || code == LVN_INSERTITEM ||
            code == LVN_DELETEITEM || code == LVN_COLUMNCLICK) {
            auto* list = reinterpret_cast<const NMLISTVIEW*>(header);
            note->item = list->iItem;
            note->subItem = list->iSubItem;
            note->newState = list->uNewState;
            note->oldState = list->uOldState;
            note->changed = list->uChanged;
            note->param = list->lParam;
        } else if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK) {
            wchar_t className[32] = {};
            GetClassNameW(header->hwndFrom, className, 32);
            if (std::wstring(className) == WC_LISTVIEWW) {
                auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
                note->item = activate->iItem;
                note->point = activate->ptAction;
            }
        } else if (code == UDN_DELTAPOS) {
            auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
            note->iPos = updown->iPos;
            note->iDelta = updown->iDelta;
        } else if (code == TVN_SELCHANGINGW || code == TVN_SELCHANGEDW ||
                   code == TVN_ITEMEXPANDINGW || code == TVN_ITEMEXPANDEDW ||
                   code == TVN_DELETEITEMW) {
            auto* tree = reinterpret_cast<const NMTREEVIEWW*>(header);
            note->action = tree->action;
            note->oldItem = tree->itemOld.hItem;
            note->newItem = tree->itemNew.hItem;
            note->param = code == TVN_DELETEITEMW ? tree->itemOld.lParam : tree->itemNew.lParam;
        }
    }

    std::vector<Note> m_notes;
};

// Processes what is pending now: Qt events and the calling thread's window messages.
inline void PumpPending()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Processes Qt events and window messages until done() is true or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PumpPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

// The control's peer widget as T, once it exists (nullptr after the deadline).
template <class T>
T* WidgetOf(HWND hwnd)
{
    T* widget = nullptr;
    PumpUntil([&] {
        widget = qobject_cast<T*>(platform::user::PeerWidget(hwnd));
        return widget != nullptr;
    });
    return widget;
}

inline HWND MakeControl(LPCWSTR className, LPCWSTR text, DWORD style, int id, HWND parent,
                        int x = 10, int y = 10, int width = 120, int height = 24, DWORD exStyle = 0)
{
    return CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
}

// A report-view list view (id 100, 360 x 240) with the columns Name, Value and Unit, each 100
// wide.
inline HWND MakeReportList(HWND parent, DWORD style)
{
    HWND list = MakeControl(WC_LISTVIEWW, L"", LVS_REPORT | style, 100, parent, 10, 10, 360, 240);
    const wchar_t* headers[] = {L"Name", L"Value", L"Unit"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(headers[c]);
        column.cx = 100;
        EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column)), c);
    }
    return list;
}

inline std::wstring TextOf(HWND hwnd)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

// The base of every test of these files: a Qt application, a fresh dialog hook in strict mode,
// and a recording parent window (destroyed afterwards with every window made on it).
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        m_hook = std::make_unique<platform::user::DialogHookScope>();
        Recorder::Get().Clear();
        Recorder::Get().refuse = nullptr;
        Recorder::Get().onMessage = nullptr;
        m_parent = Recorder::Get().Create();
        ASSERT_NE(m_parent, nullptr);
    }

    void TearDown() override
    {
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        PumpPending();
        Recorder::Get().refuse = nullptr;
        Recorder::Get().onMessage = nullptr;
        Recorder::Get().Clear();
        m_hook.reset();
    }

    Recorder& Parent() { return Recorder::Get(); }

    HWND m_parent = nullptr;
    std::unique_ptr<platform::user::DialogHookScope> m_hook;
};

} // namespace controltest
