// Edit controls, single and multi-line.
//
// The text, selection, modify flag, limit and undo text are kept here. Character positions
// count wide characters of the text as the control holds it: a line break of a multi-line
// edit is "\r\n", while its widget shows "\n". WM_SETTEXT on a single-line edit sends EN_UPDATE
// and EN_CHANGE, on a multi-line edit nothing, as on Windows; typing (on the widget, or as
// WM_CHAR messages) and EM_REPLACESEL send both and set the modify flag.
#include "controls/ControlRegistry.h"

#include "win32/clipboard.h"
#include "win32/dialog.h"
#include "win32/input.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <algorithm>
#include <cwctype>

namespace platform::user {

namespace {

// Each dirty flag is its own bit, so one MarkDirty call can carry several, as SetText does with
// value and selection; Apply tests them one by one.
constexpr unsigned kDirtyValue = kDirtyFirstOwn << 0;
constexpr unsigned kDirtySelection = kDirtyFirstOwn << 1;
constexpr unsigned kDirtyLimit = kDirtyFirstOwn << 2;

// The limit holds back typed, pasted and widget input. WM_SETTEXT and EM_REPLACESEL are not held
// to it, so the text can be longer than the limit.
constexpr int kDefaultLimit = 0x7FFF;
// Stored when EM_LIMITTEXT asks for zero or less; EM_GETLIMITTEXT then returns this number, not
// zero.
constexpr int kMaxLimit = 0x7FFFFFFE;

// Turns each "\r\n" into one "\n", so "a\r\nb" (4 characters) becomes "a\nb" (3). A "\r" with no
// "\n" after it also becomes "\n", which keeps the position functions below in step: they count it
// as one character on both sides.
std::wstring ToWidgetText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            out += L'\n';
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring FromWidgetText(const std::wstring& text)
{
    std::wstring out;
    // Room for some added "\r" characters; it is only a reservation, and text with more line
    // breaks makes the string grow as usual.
    out.reserve(text.size() + text.size() / 8);
    for (wchar_t ch : text) {
        if (ch == L'\n')
            out += L"\r\n";
        else
            out += ch;
    }
    return out;
}

// A position in the control's text from one in the widget's ("\n" for "\r\n").
int FromWidgetPosition(const std::wstring& text, int widgetPosition)
{
    int position = 0;
    // Each pass uses up one widget character and one or two of the text. For "a\r\nb" and widget
    // position 2, 'a' gives 1, the pair gives 3, and 3 is the index of 'b'. A position past the
    // end stops at the text's length.
    for (size_t i = 0; i < text.size() && widgetPosition > 0; ++i, ++position) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            ++i;
            ++position;
        }
        --widgetPosition;
    }
    return position;
}

// The reverse of FromWidgetPosition: in "a\r\nb" position 3 gives 2. Position 2, between "\r" and
// "\n", also gives 2, because the pair is stepped over as a whole and the result lands after the
// break.
int ToWidgetPosition(const std::wstring& text, int position)
{
    int widget = 0;
    for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i, ++widget) {
        if (text[static_cast<size_t>(i)] == L'\r' && i + 1 < static_cast<int>(text.size()) &&
            text[static_cast<size_t>(i) + 1] == L'\n')
            ++i;
    }
    return widget;
}

// A line's first position and its length without the line break.
struct LineSpan {
    int start;
    int length;
};

// Splits at "\r\n" only. "ab\r\nc" gives {0,2} and {4,1}; text ending in a break gets an empty
// last line. There is at least one span even for empty text, and LineOfPosition relies on that.
std::vector<LineSpan> LinesOf(const std::wstring& text, bool multiLine)
{
    std::vector<LineSpan> lines;
    if (!multiLine) {
        lines.push_back({0, static_cast<int>(text.size())});
        return lines;
    }
    int start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            lines.push_back({start, static_cast<int>(i) - start});
            start = static_cast<int>(i) + 2;
            ++i;
        }
    }
    lines.push_back({start, static_cast<int>(text.size()) - start});
    return lines;
}

int LineOfPosition(const std::vector<LineSpan>& lines, int position)
{
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (position < lines[i + 1].start)
            return static_cast<int>(i);
    }
    return static_cast<int>(lines.size()) - 1;
}

// State flows two ways. Messages change the fields under Mutex() and mark what changed, and Apply
// later brings the widget in line. Edits made on the widget come back as UserText and
// UserSelection steps, which translate widget positions and update the same fields.
class EditControl : public Control {
public:
    // The creation data is not needed here; the initial text is taken in Creating.
    EditControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    // Steps from the widget, on the control's thread.
    void UserText(const std::wstring& widgetText, int widgetStart, int widgetEnd);
    void UserSelection(int widgetStart, int widgetEnd);

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    // A read-only or disabled edit asks its parent for the colours of a static control, as on
    // Windows.
    UINT CtlColorMessage() const override
    {
        DWORD style = Style();
        return (style & ES_READONLY) || !IsWindowEnabled(Hwnd()) ? WM_CTLCOLORSTATIC
                                                                 : WM_CTLCOLOREDIT;
    }
    // With ES_WANTRETURN the widget keeps Enter and breaks the line itself; the new text then
    // arrives through UserText.
    bool KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const override
    {
        bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
        if (enter && MultiLine() && (Style() & ES_WANTRETURN))
            return false;
        return Control::KeyGoesToMessages(qtKey, modifiers);
    }

    bool OwnContextMenu() const override { return true; }
    void Creating(const CREATESTRUCTW& create) override
    {
        if (!create.lpszName)
            return;
        // The initial text goes straight into the field, so no EN_UPDATE or EN_CHANGE is sent and
        // the modify flag stays clear. The style comes from the creation data.
        std::wstring value = Convert(create.lpszName, static_cast<DWORD>(create.style));
        std::lock_guard guard(Mutex());
        m_value = std::move(value);
    }

private:
    bool MultiLine() const { return (Style() & ES_MULTILINE) != 0; }
    static std::wstring Convert(std::wstring text, DWORD style);
    LRESULT SetText(LPCWSTR text);
    LRESULT GetSel(WPARAM wParam, LPARAM lParam);
    void SetSel(int start, int end);
    // Replaces the selection; false when refused (read-only or past the limit for typing).
    bool ReplaceSelection(const std::wstring& text, bool typed);
    void ChangeText(std::wstring text, int caret);
    LRESULT LineMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Char(WCHAR ch);
    LRESULT KeyDown(UINT vk);
    void Copy();
    void Paste();
    LRESULT GetDlgCode(LPARAM lParam) const;
    LRESULT Undo();

    std::wstring m_value;
    // Kept so that 0 <= m_selStart <= m_selEnd <= the text's length; equal values mean a bare
    // caret. Which end the user dragged is not recorded.
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_modified = false;
    int m_limit = kDefaultLimit;
    // The whole text before the last change, giving a single step of undo.
    std::wstring m_undo;
    // Separate from m_undo because an empty string is a valid text to go back to.
    bool m_canUndo = false;
    WCHAR m_passwordChar = L'*';
    int m_leftMargin = 0;
    int m_rightMargin = 0;
};

// Maps character by character, so the length does not change and positions taken before the
// conversion stay valid. ES_UPPERCASE wins if both styles are set.
std::wstring EditControl::Convert(std::wstring text, DWORD style)
{
    if (style & ES_UPPERCASE)
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) {
            return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        });
    else if (style & ES_LOWERCASE)
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) {
            return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        });
    return text;
}

LRESULT EditControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETTEXT:
        return SetText(reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: {
        std::lock_guard guard(Mutex());
        return CopyTextOut(m_value, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_value.size());
    }
    case EM_GETSEL:
        return GetSel(wParam, lParam);
    case EM_SETSEL:
        SetSel(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
        return 0;
    case EM_REPLACESEL:
        // Passing false for typed lets a program replace text in a read-only edit and go past the
        // limit, which user input cannot do.
        ReplaceSelection(TextIn(reinterpret_cast<LPCWSTR>(lParam)), false);
        return 0;
    case EM_GETMODIFY: {
        std::lock_guard guard(Mutex());
        return m_modified ? TRUE : FALSE;
    }
    case EM_SETMODIFY: {
        std::lock_guard guard(Mutex());
        m_modified = wParam != 0;
        return 0;
    }
    case EM_LIMITTEXT: {
        {
            std::lock_guard guard(Mutex());
            int limit = static_cast<int>(static_cast<INT_PTR>(wParam));
            // Zero means as much as possible, not nothing. Text already longer than a new limit is
            // kept.
            m_limit = limit <= 0 ? kMaxLimit : limit;
        }
        MarkDirty(kDirtyLimit);
        return 0;
    }
    case EM_GETLIMITTEXT: {
        std::lock_guard guard(Mutex());
        return m_limit;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
        return LineMessage(msg, wParam, lParam);
    case EM_CANUNDO: {
        std::lock_guard guard(Mutex());
        return m_canUndo ? TRUE : FALSE;
    }
    case EM_UNDO:
    case WM_UNDO:
        return Undo();
    case EM_EMPTYUNDOBUFFER: {
        std::lock_guard guard(Mutex());
        m_canUndo = false;
        m_undo.clear();
        return 0;
    }
    case EM_SETREADONLY: {
        DWORD style = Style();
        // Being read-only is held in the window style alone, with no field beside it, so code that
        // checks it reads Style() afresh.
        DWORD next = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
        SetWindowLongPtrW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(next));
        MarkDirty(kDirtyStyle);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        {
            std::lock_guard guard(Mutex());
            m_passwordChar = static_cast<WCHAR>(wParam);
        }
        DWORD style = Style();
        // A zero character takes the password style away and shows the text plainly; any other
        // sets it.
        DWORD next = wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
        SetWindowLongPtrW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(next));
        MarkDirty(kDirtyStyle);
        return 0;
    }
    case EM_GETPASSWORDCHAR: {
        std::lock_guard guard(Mutex());
        return (Style() & ES_PASSWORD) ? m_passwordChar : 0;
    }
    case EM_SETMARGINS: {
        std::lock_guard guard(Mutex());
        // Only the margins named in wParam change; the other keeps its value. EC_USEFONTINFO
        // stands for a margin of 2.
        if (wParam & EC_LEFTMARGIN)
            m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 2 : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 2 : HIWORD(lParam);
        return 0;
    }
    case EM_GETMARGINS: {
        std::lock_guard guard(Mutex());
        return MAKELONG(m_leftMargin, m_rightMargin);
    }
    case EM_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect) {
            GetClientRect(Hwnd(), rect);
            std::lock_guard guard(Mutex());
            // The margins and a one-pixel edge are taken off the client area: with margins of 2
            // and a client width of 100, the rectangle runs from 3 to 97.
            rect->left += m_leftMargin + 1;
            rect->right -= m_rightMargin + 1;
            rect->top += 1;
        }
        return 0;
    }
    case EM_SETRECT:
    case EM_SCROLLCARET:
        return TRUE;
    case EM_LINESCROLL:
        return MultiLine() ? TRUE : FALSE;
    case EM_SCROLL:
        return MultiLine() ? MAKELRESULT(0, TRUE) : FALSE;
    case EM_GETFIRSTVISIBLELINE:
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_CUT:
        Copy();
        ReplaceSelection(L"", false);
        return 0;
    case WM_CLEAR:
        ReplaceSelection(L"", false);
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CHAR:
        return Char(static_cast<WCHAR>(wParam));
    case WM_KEYDOWN:
        return KeyDown(static_cast<UINT>(wParam));
    case WM_GETDLGCODE:
        return GetDlgCode(lParam);
    case WM_SETFOCUS:
        NotifyCommand(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyCommand(EN_KILLFOCUS);
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

// Answers the dialog manager about one key. lParam may carry the message in question; when it is
// null or not a key press, a multi-line edit claims all keys. Leaving out DLGC_WANTALLKEYS gives
// Tab, Escape or Enter back to the dialog.
LRESULT EditControl::GetDlgCode(LPARAM lParam) const
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!MultiLine())
        return code;
    // A multi-line edit takes every key except the dialog's own: Tab and Escape, and Enter
    // unless it keeps Enter for new lines.
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE)
            return code;
        if (msg->wParam == VK_RETURN && !(Style() & ES_WANTRETURN))
            return code;
    }
    return code | DLGC_WANTALLKEYS;
}

LRESULT EditControl::SetText(LPCWSTR text)
{
    std::wstring value = Convert(TextIn(text), Style());
    // Keeps the text stored by the window itself equal to m_value, after the case conversion.
    DefWindowProcW(Hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    {
        std::lock_guard guard(Mutex());
        m_value = value;
        // Old positions may lie beyond the new text, so the selection goes back to the start. Text
        // set by the program counts as unmodified and cannot be undone.
        m_selStart = m_selEnd = 0;
        m_modified = false;
        m_canUndo = false;
        m_undo.clear();
    }
    MarkDirty(kDirtyValue | kDirtySelection);
    if (!MultiLine()) {
        NotifyCommand(EN_UPDATE);
        NotifyCommand(EN_CHANGE);
    }
    return TRUE;
}

LRESULT EditControl::GetSel(WPARAM wParam, LPARAM lParam)
{
    std::lock_guard guard(Mutex());
    // Either pointer may be null; the caller then has only the packed result.
    if (auto* start = reinterpret_cast<DWORD*>(wParam))
        *start = static_cast<DWORD>(m_selStart);
    if (auto* end = reinterpret_cast<DWORD*>(lParam))
        *end = static_cast<DWORD>(m_selEnd);
    // The packed result has 16 bits for each position, so larger ones are capped: a selection
    // ending at 70000 returns 0xFFFF there, while the pointer receives 70000.
    return MAKELRESULT(std::min(m_selStart, 0xFFFF), std::min(m_selEnd, 0xFFFF));
}

void EditControl::SetSel(int start, int end)
{
    {
        std::lock_guard guard(Mutex());
        int length = static_cast<int>(m_value.size());
        // A start of -1 drops the selection and leaves the caret at its end. Otherwise an end of
        // -1 means the end of the text, so (0, -1) selects everything, and reversed bounds such as
        // (5, 2) are stored as 2 to 5.
        if (start == -1) {
            start = end = m_selEnd;
        } else {
            if (end == -1 || end > length)
                end = length;
            start = std::clamp(start, 0, length);
            end = std::clamp(end, 0, length);
            if (start > end)
                std::swap(start, end);
        }
        m_selStart = start;
        m_selEnd = end;
    }
    MarkDirty(kDirtySelection);
}

// The common last step of replacing, undoing and widget edits. It saves the old text for undo,
// sets the modify flag, leaves a bare caret and then notifies.
void EditControl::ChangeText(std::wstring text, int caret)
{
    {
        std::lock_guard guard(Mutex());
        m_undo = m_value;
        m_canUndo = true;
        m_value = std::move(text);
        m_selStart = m_selEnd = std::clamp(caret, 0, static_cast<int>(m_value.size()));
        m_modified = true;
    }
    // text was moved into m_value above, so the copy for the window is read back from there.
    std::wstring copy;
    {
        std::lock_guard guard(Mutex());
        copy = m_value;
    }
    DefWindowProcW(Hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    MarkDirty(kDirtyValue | kDirtySelection);
    // Sent after the fields are updated and the lock is released, so a handler that asks for the
    // text gets the new one.
    NotifyCommand(EN_UPDATE);
    NotifyCommand(EN_CHANGE);
}

bool EditControl::ReplaceSelection(const std::wstring& inserted, bool typed)
{
    DWORD style = Style();
    if (typed && (style & ES_READONLY))
        return false;
    std::wstring text;
    int caret = 0;
    bool full = false;
    {
        std::lock_guard guard(Mutex());
        std::wstring piece = Convert(inserted, style);
        // The length that stays once the selection is gone; replacing a selection therefore frees
        // its room. With limit 5, text "abcd", selection 1 to 2 and typed "xyz", 3 characters
        // stay, "xy" fits, and the result is "axycd" with the caret at 3.
        int length = static_cast<int>(m_value.size()) - (m_selEnd - m_selStart);
        if (typed && length + static_cast<int>(piece.size()) > m_limit) {
            // The remaining length can exceed the limit when the text was set by a program;
            // without the max, the negative difference would become a huge size.
            piece.resize(static_cast<size_t>(std::max(0, m_limit - length)));
            // An empty insertion is a deletion and must go through even when the text is over the
            // limit.
            full = piece.empty() && !inserted.empty();
        }
        text = m_value;
        text.replace(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selEnd - m_selStart),
                     piece);
        caret = m_selStart + static_cast<int>(piece.size());
    }
    // Nothing fits, so the text, undo text and modify flag stay as they were.
    if (full) {
        NotifyCommand(EN_MAXTEXT);
        return false;
    }
    ChangeText(std::move(text), caret);
    return true;
}

LRESULT EditControl::Undo()
{
    std::wstring text;
    {
        std::lock_guard guard(Mutex());
        if (!m_canUndo)
            return FALSE;
        text = m_undo;
    }
    // ChangeText saves the text being replaced as the new undo text, so a second undo brings back
    // what the first one removed. The string is a copy because ChangeText overwrites m_undo.
    ChangeText(text, static_cast<int>(text.size()));
    return TRUE;
}

LRESULT EditControl::LineMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Held for the whole message so that the spans, the selection and the text belong together.
    std::lock_guard guard(Mutex());
    auto lines = LinesOf(m_value, MultiLine());
    int caretLine = LineOfPosition(lines, m_selEnd);
    switch (msg) {
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(lines.size());
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (line == -1)
            line = caretLine;
        return line >= 0 && line < static_cast<int>(lines.size())
                   ? lines[static_cast<size_t>(line)].start
                   : -1;
    }
    case EM_LINELENGTH: {
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Index -1 asks for the unselected characters on the lines the selection touches. With
        // "abcd\r\nef" selected from 1 to 7, the lines span 8 characters, 6 are selected and 2
        // remain, the 'a' and the 'f'.
        if (index == -1) {
            int first = LineOfPosition(lines, m_selStart);
            int last = LineOfPosition(lines, m_selEnd);
            int total = lines[static_cast<size_t>(last)].start +
                        lines[static_cast<size_t>(last)].length -
                        lines[static_cast<size_t>(first)].start;
            return std::max(0, total - (m_selEnd - m_selStart));
        }
        index = std::clamp(index, 0, static_cast<int>(m_value.size()));
        return lines[static_cast<size_t>(LineOfPosition(lines, index))].length;
    }
    case EM_LINEFROMCHAR: {
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (index == -1)
            return caretLine;
        return LineOfPosition(lines, std::clamp(index, 0, static_cast<int>(m_value.size())));
    }
    case EM_GETLINE: {
        // A single-line edit ignores the line number.
        int line = MultiLine() ? static_cast<int>(wParam) : 0;
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || line < 0 || line >= static_cast<int>(lines.size()))
            return 0;
        // The caller puts the buffer's size in characters into its first WORD; it has to be read
        // before the copy overwrites it. The copied line gets no terminating null, so the caller
        // must use the returned count.
        size_t room = *reinterpret_cast<const WORD*>(buffer);
        const LineSpan& span = lines[static_cast<size_t>(line)];
        size_t count = std::min(room, static_cast<size_t>(span.length));
        std::wmemcpy(buffer, m_value.data() + span.start, count);
        return static_cast<LRESULT>(count);
    }
    default:
        return 0;
    }
}

// Handles WM_CHAR. Control characters act as editing commands, and whatever is left is inserted as
// typed text, so the read-only style and the limit apply to it.
LRESULT EditControl::Char(WCHAR ch)
{
    switch (ch) {
    case 0x01: // Ctrl+A
        SetSel(0, -1);
        return 0;
    case 0x03: // Ctrl+C
        Copy();
        return 0;
    case 0x16: // Ctrl+V
        if (!(Style() & ES_READONLY))
            Paste();
        return 0;
    case 0x18: // Ctrl+X
        if (!(Style() & ES_READONLY)) {
            Copy();
            ReplaceSelection(L"", true);
        }
        return 0;
    case 0x1A: // Ctrl+Z
        if (!(Style() & ES_READONLY))
            Undo();
        return 0;
    case 0x1B:
        return 0;
    case L'\b': {
        if (Style() & ES_READONLY)
            return 0;
        {
            std::lock_guard guard(Mutex());
            // With a bare caret, the selection is first stretched back over the character to
            // delete, and the shared replacement then removes it. A line break goes as one unit:
            // in "a\r\n" with the caret at 3 the start moves to 1, leaving "a".
            if (m_selStart == m_selEnd && m_selStart > 0) {
                bool pair = m_selStart >= 2 &&
                            m_value[static_cast<size_t>(m_selStart) - 1] == L'\n' &&
                            m_value[static_cast<size_t>(m_selStart) - 2] == L'\r';
                m_selStart -= pair ? 2 : 1;
            }
        }
        ReplaceSelection(L"", true);
        return 0;
    }
    // Enter is stored as the full pair, the form LinesOf splits at; a single-line edit ignores it.
    case L'\r':
        if (MultiLine())
            ReplaceSelection(L"\r\n", true);
        return 0;
    case L'\n':
        return 0;
    default:
        break;
    }
    if (ch == L'\t' && !MultiLine())
        return 0;
    // Reached only by characters to be inserted, so the editing commands above still work in a
    // number-only edit.
    if ((Style() & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) {
        MessageBeep(0);
        return 0;
    }
    ReplaceSelection(std::wstring(1, ch), true);
    return 0;
}

LRESULT EditControl::KeyDown(UINT vk)
{
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int start = 0, end = 0, length = 0;
    {
        // A snapshot: SetSel and ReplaceSelection take the lock themselves, so it is not held
        // across the switch.
        std::lock_guard guard(Mutex());
        start = m_selStart;
        end = m_selEnd;
        length = static_cast<int>(m_value.size());
    }
    switch (vk) {
    case VK_DELETE:
        if (Style() & ES_READONLY)
            return 0;
        // With a bare caret the end is stretched over the next character, or over both halves of a
        // line break, and the replacement removes that range. At the end of the text there is
        // nothing to stretch over.
        if (start == end && end < length) {
            std::lock_guard guard(Mutex());
            bool pair = m_value[static_cast<size_t>(end)] == L'\r' && end + 1 < length &&
                        m_value[static_cast<size_t>(end) + 1] == L'\n';
            m_selEnd = end + (pair ? 2 : 1);
        }
        ReplaceSelection(L"", true);
        return 0;
    case VK_HOME:
        SetSel(shift ? 0 : 0, shift ? end : 0);
        return 0;
    case VK_END:
        SetSel(shift ? start : length, length);
        return 0;
    case VK_LEFT:
        if (shift)
            SetSel(std::max(0, start - 1), end);
        else
            SetSel(start == end ? std::max(0, start - 1) : start,
                   start == end ? std::max(0, start - 1) : start);
        return 0;
    case VK_RIGHT:
        if (shift)
            SetSel(start, std::min(length, end + 1));
        else
            SetSel(start == end ? std::min(length, end + 1) : end,
                   start == end ? std::min(length, end + 1) : end);
        return 0;
    default:
        return 0;
    }
}

void EditControl::Copy()
{
    std::wstring text;
    {
        std::lock_guard guard(Mutex());
        // An empty selection leaves the clipboard's contents alone, and password text is never
        // copied out.
        if (m_selEnd <= m_selStart || (Style() & ES_PASSWORD))
            return;
        text = m_value.substr(static_cast<size_t>(m_selStart),
                              static_cast<size_t>(m_selEnd - m_selStart));
    }
    if (!OpenClipboard(Hwnd()))
        return;
    EmptyClipboard();
    // One character more than the text, for the terminating null that CF_UNICODETEXT needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    if (auto* bytes = static_cast<WCHAR*>(GlobalLock(block))) {
        std::wmemcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // On success the clipboard owns the block and it must not be freed here; only a refused
        // block is still ours.
        if (!SetClipboardData(CF_UNICODETEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

void EditControl::Paste()
{
    std::wstring text;
    if (!OpenClipboard(Hwnd()))
        return;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (auto* bytes = static_cast<const WCHAR*>(GlobalLock(block))) {
        size_t room = GlobalSize(block) / sizeof(WCHAR);
        // The search for the null stops at the block's size, so data without a terminator is not
        // read past its end.
        text.assign(bytes, std::find(bytes, bytes + room, L'\0'));
        GlobalUnlock(block);
    }
    CloseClipboard();
    // A single-line edit takes the first line only: "ab\r\ncd" pastes "ab".
    if (!MultiLine()) {
        size_t end = text.find_first_of(L"\r\n");
        if (end != std::wstring::npos)
            text.resize(end);
    }
    if (!text.empty())
        ReplaceSelection(text, true);
}

// Takes over the widget's whole text after an edit there. Positions arrive in widget characters
// and are converted against the control's text.
void EditControl::UserText(const std::wstring& widgetText, int widgetStart, int widgetEnd)
{
    std::wstring text = MultiLine() ? FromWidgetText(widgetText) : widgetText;
    text = Convert(std::move(text), Style());
    bool limited = false;
    {
        std::lock_guard guard(Mutex());
        // Text equal to what is held is no change: no notifications, no modify flag, and the undo
        // text survives.
        if (text == m_value)
            return;
        if (static_cast<int>(text.size()) > m_limit) {
            text.resize(static_cast<size_t>(m_limit));
            limited = true;
        }
    }
    int caret = FromWidgetPosition(text, widgetEnd);
    ChangeText(text, caret);
    // ChangeText left a bare caret; this puts the widget's real selection back.
    UserSelection(widgetStart, widgetEnd);
    if (limited) {
        MarkDirty(kDirtyValue);
        NotifyCommand(EN_MAXTEXT);
    }
}

// Stores the widget's selection without marking it dirty, since the widget already shows it. The
// clamps matter because the text may have changed between the widget's signal and this step.
void EditControl::UserSelection(int widgetStart, int widgetEnd)
{
    std::lock_guard guard(Mutex());
    int start = FromWidgetPosition(m_value, std::min(widgetStart, widgetEnd));
    int end = FromWidgetPosition(m_value, std::max(widgetStart, widgetEnd));
    m_selStart = std::clamp(start, 0, static_cast<int>(m_value.size()));
    m_selEnd = std::clamp(end, m_selStart, static_cast<int>(m_value.size()));
}

QWidget* EditControl::CreateWidget()
{
    // A weak reference, so the widget's connections do not keep the control alive.
    std::weak_ptr<Control> weak = weak_from_this();
    auto post = [weak](auto step) { PostControlStep<EditControl>(weak, std::move(step)); };
    if (MultiLine()) {
        auto* edit = new QPlainTextEdit;
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, post] {
            // Text and cursor are read when the signal fires and passed by value, because the step
            // runs later on the control's thread, away from the widget.
            std::wstring text = FromQString(edit->toPlainText());
            QTextCursor cursor = edit->textCursor();
            int start = cursor.selectionStart(), end = cursor.selectionEnd();
            post([text, start, end](EditControl* self) { self->UserText(text, start, end); });
        });
        QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [edit, post] {
            QTextCursor cursor = edit->textCursor();
            int start = cursor.selectionStart(), end = cursor.selectionEnd();
            post([start, end](EditControl* self) { self->UserSelection(start, end); });
        });
        return edit;
    }
    auto* edit = new QLineEdit;
    edit->setFrame((Style() & WS_BORDER) ||
                   (GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
    // textEdited is emitted for user edits and not for setText, so text set by the program does
    // not come back as typing.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, post](const QString& value) {
        std::wstring text = FromQString(value);
        // selectionStart returns -1 when nothing is selected, so the cursor position stands for
        // both ends.
        int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
        post([text, start, end](EditControl* self) { self->UserText(text, start, end); });
    });
    auto selection = [edit, post] {
        int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
        post([start, end](EditControl* self) { self->UserSelection(start, end); });
    };
    QObject::connect(edit, &QLineEdit::selectionChanged, edit, selection);
    // Moving the cursor without a selection does not emit selectionChanged, so both signals are
    // needed to follow the caret.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, selection);
    return edit;
}

Qt::Alignment EditAlignment(DWORD style)
{
    if (style & ES_CENTER)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (style & ES_RIGHT)
        return Qt::AlignRight | Qt::AlignVCenter;
    // ES_LEFT is zero and cannot be tested as a bit; it is what remains.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void EditControl::Apply(QWidget* widget, unsigned dirty)
{
    // Setting text or selection below would otherwise emit the signals connected in CreateWidget
    // and send the control's own changes back as user edits.
    QSignalBlocker blocker(widget);
    DWORD style = Style();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (dirty & kDirtyStyle) {
            line->setReadOnly((style & ES_READONLY) != 0);
            line->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            line->setAlignment(EditAlignment(style));
            if (style & ES_NUMBER)
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), line));
            else
                line->setValidator(nullptr);
        }
        // A line edit gets at most 32767, even when m_limit is larger. The multi-line widget has
        // no such setting; UserText cuts its text instead.
        if (dirty & kDirtyLimit)
            line->setMaxLength(std::min(m_limit, 32767));
        // Text the widget already shows is not set again, since setText moves the cursor and
        // clears the widget's undo history. The selection is therefore also restored after a value
        // change.
        if ((dirty & kDirtyValue) && line->text().toStdWString() != m_value)
            line->setText(ToQString(m_value));
        if (dirty & (kDirtySelection | kDirtyValue))
            line->setSelection(m_selStart, m_selEnd - m_selStart);
        return;
    }
    auto* edit = qobject_cast<QPlainTextEdit*>(widget);
    if (!edit)
        return;
    if (dirty & kDirtyStyle) {
        edit->setReadOnly((style & ES_READONLY) != 0);
        // Lines wrap at the widget's width unless the style asks for horizontal scrolling.
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL)
                                  ? QPlainTextEdit::NoWrap
                                  : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    }
    // Compared in the widget's form, with "\n"; the "\r\n" form would differ at every line break
    // and reset the text each time.
    std::wstring shown = ToWidgetText(m_value);
    if ((dirty & kDirtyValue) && edit->toPlainText().toStdWString() != shown)
        edit->setPlainText(ToQString(shown));
    if (dirty & (kDirtySelection | kDirtyValue)) {
        // textCursor returns a copy: the first setPosition places the anchor, the second stretches
        // the selection from it, and nothing shows until setTextCursor.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(ToWidgetPosition(m_value, m_selStart));
        cursor.setPosition(ToWidgetPosition(m_value, m_selEnd), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
}

} // namespace

void RegisterEditClass()
{
    // No background brush is given, so the class itself does not erase the window.
    RegisterControlClass(WC_EDITW, CS_DBLCLKS | CS_PARENTDC, nullptr, &MakeControl<EditControl>);
}

} // namespace platform::user
