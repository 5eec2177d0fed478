// Tooltip windows. The tools (a rectangle of a window, or a whole window with TTF_IDISHWND)
// and their texts are kept here. Mouse messages of the tools' windows reach the tooltip by
// TTM_RELAYEVENT, or for TTF_SUBCLASS tools through a subclass of the tool's window procedure,
// as on Windows; when the pointer rests on a tool for the initial delay, the tip shows with
// the tool's text (asked from the tool's window with TTN_GETDISPINFOW for LPSTR_TEXTCALLBACKW
// tools). The tip itself is a Qt tooltip; the tooltip window stays hidden.
#include "controls/ControlRegistry.h"

#include "win32/error.h"

#include <QApplication>
#include <QToolTip>

#include <map>
#include <mutex>
#include <vector>

namespace platform::user {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// ToInfo has no way to learn the size of the caller's buffer, so it assumes room for this many
// characters; TTM_GETTEXTW uses it too when wParam gives no size.
constexpr size_t kTextMax = 80; // characters a tool's text may take in a caller's buffer
// The two properties live on the tool's window, not on the tooltip: this one holds the window
// procedure that was replaced, the next one the tooltip that receives the relayed messages.
const wchar_t kSubclassProp[] = L"PlatformUserTooltipProc";
const wchar_t kSubclassOwner[] = L"PlatformUserTooltipOwner";

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    // With TTF_IDISHWND this is the tool's window handle; otherwise it is a number chosen by the
    // program. Together with hwnd it identifies the tool.
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::wstring text;
    // The text has one of three sources: this flag asks the tool's window each time, a non-zero
    // resource loads a string from instance, and otherwise text holds it. FromInfo sets just one
    // of them.
    bool callback = false;
    UINT_PTR resource = 0; // a string id of instance
    LPARAM param = 0;
};

// Stands in front of the tool's own window procedure. It passes a copy of each mouse message to
// the tooltip first and then calls the previous procedure with unchanged arguments, so the tool
// still handles its input as before.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kSubclassProp));
    auto tooltip = reinterpret_cast<HWND>(GetPropW(hwnd, kSubclassOwner));
    if (tooltip && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE)) {
        // Time and cursor position are left zero, because Relay reads nothing but the window, the
        // message and lParam.
        MSG relay{hwnd, msg, wParam, lParam, 0, {}};
        SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    // WM_NCDESTROY is the last message a window gets, so the subclass is undone here. The previous
    // procedure was read into a local above, which is why the call below still works after its
    // property is removed.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(hwnd, kSubclassProp);
        RemovePropW(hwnd, kSubclassOwner);
    }
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

void Subclass(HWND tool, HWND tooltip)
{
    // A window that already carries the property is left alone. Subclassing it twice would store
    // SubclassProc as its own previous procedure, and CallWindowProcW would then recurse without
    // end. The first tooltip to subclass a window therefore stays its owner.
    if (!IsWindow(tool) || GetPropW(tool, kSubclassProp))
        return;
    LONG_PTR previous =
        SetWindowLongPtrW(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
    SetPropW(tool, kSubclassProp, reinterpret_cast<HANDLE>(previous));
    SetPropW(tool, kSubclassOwner, reinterpret_cast<HANDLE>(tooltip));
}

// Relay follows the pointer and sets the show timer, Show puts the tip up and sets the pop timer,
// and Pop takes it down. Methods that send messages to a tool's window first copy the Tool under
// the lock and then release it, because that window's procedure may send messages back to this
// tooltip which need the same lock.
class TooltipControl : public Control {
public:
    TooltipControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override { return nullptr; }
    void Apply(QWidget* /*widget*/, unsigned /*dirty*/) override {}

private:
    Tool FromInfo(const TTTOOLINFOW& info) const;
    void ToInfo(const Tool& tool, TTTOOLINFOW* info) const;
    int Find(HWND hwnd, UINT_PTR id) const;   // lock held
    int ToolAt(HWND hwnd, POINT point) const; // lock held
    void Relay(const MSG* msg);
    void Show();
    void Pop();
    std::wstring TextOf(const Tool& tool);

    std::vector<Tool> m_tools;
    // An index into m_tools, or -1 when the pointer is on no tool. Erasing a tool shifts the later
    // ones, so TTM_DELTOOLW has to correct it.
    int m_current = -1;
    bool m_active = true;
    bool m_shown = false;
    // Milliseconds, indexed by the TTDT_ constants, so the order of the four values must follow
    // those constants.
    UINT m_delays[4] = {500, 100, 5000, 500}; // automatic, reshow, autopop, initial
    COLORREF m_back = CLR_DEFAULT;
    COLORREF m_text = CLR_DEFAULT;
    int m_maxWidth = -1;
    POINT m_trackPoint{};
};

Tool TooltipControl::FromInfo(const TTTOOLINFOW& info) const
{
    Tool tool;
    tool.flags = info.uFlags;
    tool.hwnd = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    tool.instance = info.hinst;
    tool.param = info.lParam;
    // The callback value is an all-ones pointer, not a string, so it must be recognised before
    // anything tries to read through it. Next come pointers whose value fits in 16 bits, which are
    // string ids; what remains is treated as text.
    if (info.lpszText == LPSTR_TEXTCALLBACKW)
        tool.callback = true;
    else if (info.lpszText && IS_INTRESOURCE(info.lpszText))
        tool.resource = reinterpret_cast<UINT_PTR>(info.lpszText);
    else
        tool.text = TextIn(info.lpszText);
    return tool;
}

void TooltipControl::ToInfo(const Tool& tool, TTTOOLINFOW* info) const
{
    info->uFlags = tool.flags;
    info->hwnd = tool.hwnd;
    info->uId = tool.id;
    info->rect = tool.rect;
    info->hinst = tool.instance;
    info->lParam = tool.param;
    // A callback tool reports the callback marker itself. For the others, text is copied only if
    // the caller put a real buffer in lpszText; a null, an id or the marker there is left as it
    // was.
    if (tool.callback)
        info->lpszText = LPSTR_TEXTCALLBACKW;
    else if (info->lpszText && !IS_INTRESOURCE(info->lpszText) &&
             info->lpszText != LPSTR_TEXTCALLBACKW)
        CopyTextOut(tool.text, info->lpszText, static_cast<int>(kTextMax));
}

// A tool is identified by window and id together, so the same id may be used in two windows.
int TooltipControl::Find(HWND hwnd, UINT_PTR id) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].hwnd == hwnd && m_tools[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns the first match in the order the tools were added, so of two overlapping rectangles the
// earlier tool wins. A TTF_IDISHWND tool matches by its window alone and the point is ignored; for
// the others the point must be in the same client coordinates as the rectangle, whose right and
// bottom edges are outside.
int TooltipControl::ToolAt(HWND hwnd, POINT point) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& tool = m_tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) == hwnd)
                return static_cast<int>(i);
        } else if (tool.hwnd == hwnd && PtInRect(&tool.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Must be called without the lock, since a callback tool sends WM_NOTIFY to another window from
// here.
std::wstring TooltipControl::TextOf(const Tool& tool)
{
    if (tool.resource) {
        LPCWSTR text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
        // copying. That string need not end in a null, so the returned length decides where it
        // stops.
        int length = LoadStringW(tool.instance, static_cast<UINT>(tool.resource),
                                 reinterpret_cast<LPWSTR>(&text), 0);
        return length > 0 && text ? std::wstring(text, static_cast<size_t>(length))
                                  : std::wstring();
    }
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOW info{};
    info.lParam = tool.param;
    info.uFlags = tool.flags;
    info.hdr.hwndFrom = Hwnd();
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    // A whole-window tool asks the parent of that window, which is where a control's notifications
    // normally go; a rectangle tool asks the window it lies in.
    HWND target =
        (tool.flags & TTF_IDISHWND) ? GetParent(reinterpret_cast<HWND>(tool.id)) : tool.hwnd;
    // A tool window without a parent falls back to the hwnd given with the tool.
    if (!target)
        target = tool.hwnd;
    SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // The handler fills this 80-character array itself, so the last element is forced to null
    // before it is read as a string.
    info.szText[79] = 0;
    // The handler may answer in three ways: a string id with a module, a pointer to its own text,
    // or characters written into szText. lpszText starts out null, so a handler that only fills
    // szText reaches the last return.
    if (info.hinst && info.lpszText && IS_INTRESOURCE(info.lpszText)) {
        LPCWSTR text = nullptr;
        int length =
            LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)),
                        reinterpret_cast<LPWSTR>(&text), 0);
        return length > 0 && text ? std::wstring(text, static_cast<size_t>(length))
                                  : std::wstring();
    }
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW)
        return info.lpszText;
    return info.szText;
}

// Only a change of tool has an effect on a mouse move. Moves within one tool return early and do
// not restart the timer, so the delay counts from the moment the pointer entered it.
void TooltipControl::Relay(const MSG* msg)
{
    if (!msg)
        return;
    // Any other relayed message, such as a button press, takes the tip down or cancels one that is
    // pending. m_current is kept, so further moves in the same tool do not bring the tip back.
    if (msg->message != WM_MOUSEMOVE) {
        Pop();
        return;
    }
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    int found = -1;
    bool changed = false;
    UINT delay = 0;
    {
        std::lock_guard guard(Mutex());
        if (!m_active)
            return;
        found = ToolAt(msg->hwnd, point);
        changed = found != m_current;
        m_current = found;
        // While a tip is up, the next tool gets the shorter reshow delay: with the defaults, 100
        // ms instead of 500 ms.
        delay = m_shown ? m_delays[TTDT_RESHOW] : m_delays[TTDT_INITIAL];
    }
    if (!changed)
        return;
    // This has to come before SetTimer, because Pop also kills the show timer and would cancel the
    // one set for the new tool.
    if (m_shown)
        Pop();
    // Setting a timer id that is already running replaces it, so going quickly over several tools
    // leaves only the last one waiting. A delay of 0 is raised to 10 ms.
    if (found >= 0)
        SetTimer(Hwnd(), kShowTimer, std::max(10u, delay), nullptr);
    else
        KillTimer(Hwnd(), kShowTimer);
}

void TooltipControl::Show()
{
    // Window timers repeat until they are killed, so this makes the show timer fire once.
    KillTimer(Hwnd(), kShowTimer);
    Tool tool;
    {
        std::lock_guard guard(Mutex());
        // The tool may have been deleted between the setting of the timer and its firing, so the
        // index is checked again.
        if (m_current < 0 || m_current >= static_cast<int>(m_tools.size()))
            return;
        tool = m_tools[static_cast<size_t>(m_current)];
    }
    std::wstring text = TextOf(tool);
    // A tool with no text gets no tip and no TTN_SHOW, and m_shown stays false.
    if (text.empty())
        return;
    NMHDR header{Hwnd(), tool.id, TTN_SHOW};
    HWND target = tool.hwnd;
    if (target)
        SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
    POINT cursor{};
    GetCursorPos(&cursor);
    {
        std::lock_guard guard(Mutex());
        m_shown = true;
        // A tracking tip is placed from the point given by TTM_TRACKPOSITION instead of the mouse.
        if (tool.flags & TTF_TRACK)
            cursor = m_trackPoint;
    }
    QString shown = ToQString(text);
    // The offset keeps the tip clear of the pointer: a cursor at (100, 200) puts it at (112, 216).
    QPoint at(cursor.x + 12, cursor.y + 16);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // QToolTip belongs to the GUI thread, so the call is queued to the application object. It
        // runs later, which is why the text and position are captured by value.
        QMetaObject::invokeMethod(
            app,
            [shown, at] {
                // The application object may be a plain QCoreApplication, with which widgets such
                // as the tooltip cannot be used.
                if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                    QToolTip::showText(at, shown);
            },
            Qt::QueuedConnection);
    }
    UINT autopop = 0;
    {
        std::lock_guard guard(Mutex());
        autopop = m_delays[TTDT_AUTOPOP];
    }
    SetTimer(Hwnd(), kPopTimer, std::max(10u, autopop), nullptr);
}

// Safe to call in any state: the timers are killed even if no tip is up, which cancels a pending
// one, and clearing m_shown under the lock means a second call neither hides nor notifies again.
void TooltipControl::Pop()
{
    KillTimer(Hwnd(), kShowTimer);
    KillTimer(Hwnd(), kPopTimer);
    Tool tool;
    bool wasShown = false;
    {
        std::lock_guard guard(Mutex());
        wasShown = m_shown;
        m_shown = false;
        if (m_current >= 0 && m_current < static_cast<int>(m_tools.size()))
            tool = m_tools[static_cast<size_t>(m_current)];
    }
    if (!wasShown)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                    QToolTip::hideText();
            },
            Qt::QueuedConnection);
    }
    if (tool.hwnd) {
        NMHDR header{Hwnd(), tool.id, TTN_POP};
        SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
    }
}

LRESULT TooltipControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This is only a cast. Messages whose lParam is something else, such as a MSG or a packed pair
    // of numbers, must not read through info.
    auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
    switch (msg) {
    case TTM_ADDTOOLW: {
        if (!info)
            return FALSE;
        Tool tool = FromInfo(*info);
        {
            std::lock_guard guard(Mutex());
            int existing = Find(tool.hwnd, tool.id);
            // Adding a tool with a known window and id replaces it in place, so its index and
            // m_current remain valid.
            if (existing >= 0)
                m_tools[static_cast<size_t>(existing)] = tool;
            else
                m_tools.push_back(tool);
        }
        // Done after the lock is released, since it works on another window.
        if (tool.flags & TTF_SUBCLASS)
            Subclass((tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd,
                     Hwnd());
        return TRUE;
    }
    case TTM_DELTOOLW: {
        if (!info)
            return 0;
        bool current = false;
        {
            std::lock_guard guard(Mutex());
            int index = Find(info->hwnd, info->uId);
            if (index < 0)
                return 0;
            current = index == m_current;
            m_tools.erase(m_tools.begin() + index);
            // Keeps m_current on the same tool after the erase: with m_current 3, deleting index 1
            // makes it 2, and deleting index 3 makes it -1.
            if (m_current >= index)
                m_current = current ? -1 : m_current - 1;
        }
        // m_current is already -1 here, so Pop hides the tip but has no tool to send TTN_POP for.
        if (current)
            Pop();
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        std::lock_guard guard(Mutex());
        int index = info ? Find(info->hwnd, info->uId) : -1;
        if (index >= 0)
            m_tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        std::lock_guard guard(Mutex());
        int index = info ? Find(info->hwnd, info->uId) : -1;
        if (index < 0)
            return FALSE;
        ToInfo(m_tools[static_cast<size_t>(index)], info);
        return TRUE;
    }
    case TTM_SETTOOLINFOW: {
        std::lock_guard guard(Mutex());
        int index = info ? Find(info->hwnd, info->uId) : -1;
        if (index >= 0)
            m_tools[static_cast<size_t>(index)] = FromInfo(*info);
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        std::lock_guard guard(Mutex());
        int index = info ? Find(info->hwnd, info->uId) : -1;
        if (index >= 0) {
            // FromInfo is used to sort out which kind of text was given, but only the text fields
            // are taken over. The tool's flags, rectangle and lParam stay as they were.
            Tool updated = FromInfo(*info);
            Tool& tool = m_tools[static_cast<size_t>(index)];
            tool.text = updated.text;
            tool.callback = updated.callback;
            tool.resource = updated.resource;
            if (info->hinst)
                tool.instance = info->hinst;
        }
        return 0;
    }
    case TTM_GETTEXTW: {
        Tool tool;
        {
            std::lock_guard guard(Mutex());
            int index = info ? Find(info->hwnd, info->uId) : -1;
            if (index < 0)
                return 0;
            // The copy lets TextOf run without the lock. A non-negative index also means info is
            // not null, which the lines below rely on.
            tool = m_tools[static_cast<size_t>(index)];
        }
        std::wstring text = TextOf(tool);
        if (info->lpszText && !IS_INTRESOURCE(info->lpszText) &&
            info->lpszText != LPSTR_TEXTCALLBACKW)
            return CopyTextOut(text, info->lpszText,
                               wParam ? static_cast<int>(wParam) : static_cast<int>(kTextMax));
        return 0;
    }
    case TTM_HITTESTW: {
        auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
        if (!hit)
            return FALSE;
        std::lock_guard guard(Mutex());
        int index = ToolAt(hit->hwnd, hit->pt);
        if (index < 0)
            return FALSE;
        hit->ti.cbSize = sizeof(hit->ti);
        ToInfo(m_tools[static_cast<size_t>(index)], &hit->ti);
        return TRUE;
    }
    case TTM_GETTOOLCOUNT: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_tools.size());
    }
    case TTM_ENUMTOOLSW: {
        std::lock_guard guard(Mutex());
        if (!info || wParam >= m_tools.size())
            return FALSE;
        ToInfo(m_tools[wParam], info);
        return TRUE;
    }
    case TTM_GETCURRENTTOOLW: {
        std::lock_guard guard(Mutex());
        if (!m_shown || m_current < 0 || m_current >= static_cast<int>(m_tools.size()))
            return FALSE;
        // A null info is allowed and just asks whether a tip is showing.
        if (info)
            ToInfo(m_tools[static_cast<size_t>(m_current)], info);
        return TRUE;
    }
    case TTM_WINDOWFROMPOINT: {
        auto* point = reinterpret_cast<const POINT*>(lParam);
        return point ? reinterpret_cast<LRESULT>(WindowFromPoint(*point)) : 0;
    }
    case TTM_ACTIVATE: {
        {
            std::lock_guard guard(Mutex());
            m_active = wParam != 0;
        }
        if (!wParam)
            Pop();
        return 0;
    }
    case TTM_RELAYEVENT:
        Relay(reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_TRACKPOSITION: {
        std::lock_guard guard(Mutex());
        // The coordinates are taken as signed, so points on a monitor left of or above the primary
        // one come through correctly.
        m_trackPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
    }
    case TTM_TRACKACTIVATE: {
        if (!wParam) {
            Pop();
            return 0;
        }
        {
            std::lock_guard guard(Mutex());
            // Tracking goes around the pointer and the delays: the program names the tool and Show
            // runs at once. An unknown tool gives -1, which makes Show return.
            m_current = info ? Find(info->hwnd, info->uId) : -1;
        }
        Show();
        return 0;
    }
    case TTM_SETDELAYTIME: {
        std::lock_guard guard(Mutex());
        int time = static_cast<SHORT>(LOWORD(lParam));
        if (wParam == TTDT_AUTOMATIC) {
            // The automatic time sets the other three in a fixed proportion: 400 gives an initial
            // delay of 400, a reshow delay of 80 and an autopop time of 4000. A negative time
            // restores the defaults of 500, 100 and 5000.
            UINT initial = time < 0 ? 500u : static_cast<UINT>(time);
            m_delays[TTDT_INITIAL] = initial;
            m_delays[TTDT_RESHOW] = initial / 5;
            m_delays[TTDT_AUTOPOP] = initial * 10;
        } else if (wParam <= TTDT_INITIAL) {
            m_delays[wParam] = time < 0 ? 500u : static_cast<UINT>(time);
        }
        return 0;
    }
    case TTM_GETDELAYTIME: {
        std::lock_guard guard(Mutex());
        return wParam <= TTDT_INITIAL ? m_delays[wParam] : 0;
    }
    case TTM_SETTIPBKCOLOR: {
        std::lock_guard guard(Mutex());
        m_back = static_cast<COLORREF>(wParam);
        return 0;
    }
    case TTM_SETTIPTEXTCOLOR: {
        std::lock_guard guard(Mutex());
        m_text = static_cast<COLORREF>(wParam);
        return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
        std::lock_guard guard(Mutex());
        return std::exchange(m_maxWidth, static_cast<int>(lParam));
    }
    case TTM_POP:
        Pop();
        return 0;
    case TTM_UPDATE:
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer)
            Show();
        else if (wParam == kPopTimer)
            Pop();
        return 0;
    case WM_DESTROY:
        // The tip is Qt's own window and would outlast this one, so it is hidden here and both
        // timers are stopped.
        Pop();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace

void RegisterTooltipClass()
{
    RegisterControlClass(TOOLTIPS_CLASSW, CS_DBLCLKS | CS_SAVEBITS, nullptr,
                         &MakeControl<TooltipControl>);
}

} // namespace platform::user
