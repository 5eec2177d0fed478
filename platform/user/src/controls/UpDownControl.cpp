// Up-down controls (spin buttons) with an optional buddy window.
//
// Range, position, base, accelerations and buddy are kept here. A step (the arrow buttons,
// the buddy's arrow keys with UDS_ARROWKEYS, or the control's own arrow keys) first reads the
// buddy's number (UDS_SETBUDDYINT), asks the parent with UDN_DELTAPOS (a nonzero answer
// refuses the step, and the parent may change the delta), moves the position towards the upper
// end for "up" (wrapping to the other end with UDS_WRAP, else stopping at the end), writes
// the buddy's text, and always reports WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with
// SB_THUMBPOSITION and the position, as on Windows.
#include "controls/ControlRegistry.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QBoxLayout>
#include <QToolButton>

#include <map>
#include <vector>

namespace platform::user {

namespace {

// Steps a number within a range and keeps it matched to the text of a second window. Button
// clicks, the control's own arrow keys and keys forwarded through UpDownBuddyKey meet in Step,
// while the UDM_ messages read or set the same fields directly. Two locks are involved: the
// control's Mutex() guards its fields, and the one in the process-wide BuddyTable guards the map
// from a buddy to its up-down. Fields are copied out under Mutex() and the lock is released before
// another window is called, because that window may send messages back here.
class UpDownControl;

// Buddy windows of up-down controls with UDS_ARROWKEYS: buddy -> up-down.
struct BuddyTable {
    std::mutex lock;
    std::map<HWND, HWND> upDowns;
};

// The table is allocated once and not deleted, so a control destroyed late in process shutdown can
// still lock it in ForgetBuddy.
BuddyTable& Buddies()
{
    static BuddyTable* table = new BuddyTable;
    return *table;
}

std::wstring FormatNumber(int value, int base, bool thousands)
{
    // Hexadecimal shows the 32-bit pattern with at least four digits and no separators: 255
    // becomes 0x00FF.
    if (base == 16) {
        wchar_t text[16];
        std::swprintf(text, 16, L"0x%04X", static_cast<unsigned>(value));
        return text;
    }
    // Widening before the negation matters for INT_MIN, whose positive counterpart does not fit in
    // an int.
    std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long long>(value) : value);
    if (thousands) {
        // Works from the right so that earlier insertions do not shift the later places: 1234567
        // gets a comma at index 4, then at index 1, giving 1,234,567. The minus sign is added
        // afterwards, so it is not counted as a digit.
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<size_t>(i), 1, L',');
    }
    return value < 0 ? L"-" + digits : digits;
}

// Accepts what FormatNumber writes for numbers from zero up, separators included, so "1,234" reads
// as 1234 and, in base 16, "0x00FF" as 255. On failure *value is left untouched.
bool ParseNumber(const std::wstring& text, int base, int* value)
{
    std::wstring digits;
    for (wchar_t ch : text) {
        if (ch != L',' && ch != L' ')
            digits += ch;
    }
    if (digits.empty())
        return false;
    wchar_t* end = nullptr;
    long long parsed = std::wcstoll(digits.c_str(), &end, base == 16 ? 16 : 10);
    // Trailing characters that are not digits reject the whole text, so "12a" is no number. Input
    // too long for long long is saturated by wcstoll and then fails the range test as well.
    if (!end || *end || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

class UpDownControl : public Control {
public:
    UpDownControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}
    ~UpDownControl() override { ForgetBuddy(); }

    // One step up (+1) or down (-1), as the user makes it. Control's thread.
    void Step(int direction);

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* /*widget*/, unsigned /*dirty*/) override {}

private:
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
    // The lower end may hold the larger number, as it does by default, so clamping and range tests
    // go through Low() and High() rather than the raw fields.
    int Low() const { return std::min(m_lower, m_upper); }
    int High() const { return std::max(m_lower, m_upper); }
    HWND SetBuddy(HWND buddy);
    void ForgetBuddy();
    void AlignToBuddy(HWND buddy);
    // Reads the buddy's number into the position; false when its text is no number.
    bool ReadBuddy();
    void WriteBuddy();
    LRESULT SetPos(int position);

    int m_lower = 100; // the default range runs from 100 at the bottom to 0 at the top
    int m_upper = 0;
    int m_pos = 0;
    int m_base = 10;
    HWND m_buddy = nullptr;
    // UDM_SETACCEL refuses an empty list, so this keeps at least one entry; Step takes its
    // increment from the first.
    std::vector<UDACCEL> m_accels{{0, 1}};
};

// Searches by value, since the map is keyed by the buddy and this control may no longer know which
// buddy it was entered under. Leaving an entry behind would keep sending that buddy's keys to this
// up-down.
void UpDownControl::ForgetBuddy()
{
    auto& table = Buddies();
    std::lock_guard guard(table.lock);
    for (auto it = table.upDowns.begin(); it != table.upDowns.end();) {
        if (it->second == Hwnd())
            it = table.upDowns.erase(it);
        else
            ++it;
    }
}

// Returns the previous buddy, or null if there was none. A handle that is not a window clears the
// buddy.
HWND UpDownControl::SetBuddy(HWND buddy)
{
    HWND old = nullptr;
    {
        std::lock_guard guard(Mutex());
        old = std::exchange(m_buddy, IsWindow(buddy) ? buddy : nullptr);
    }
    // The old entry has to go before the new one is added, because ForgetBuddy removes whatever
    // points to this control and would take the new entry too.
    ForgetBuddy();
    if (!IsWindow(buddy))
        return old;
    if (Style() & UDS_ARROWKEYS) {
        auto& table = Buddies();
        std::lock_guard guard(table.lock);
        // Assignment replaces an existing entry, so a buddy claimed by two up-downs sends its keys
        // to the one that claimed it last.
        table.upDowns[buddy] = Hwnd();
    }
    AlignToBuddy(buddy);
    return old;
}

// Fits the up-down into the space the buddy had, taking its own width from the buddy. For a buddy
// at x 10 that is 100 wide and an up-down 20 wide, UDS_ALIGNRIGHT leaves the buddy 80 wide and
// puts the up-down at x 90; UDS_ALIGNLEFT puts the up-down at 10 and the buddy at 30. With neither
// style both windows stay where they are.
void UpDownControl::AlignToBuddy(HWND buddy)
{
    DWORD style = Style();
    if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
        return;
    HWND parent = Parent();
    RECT rect{}, own{};
    GetWindowRect(buddy, &rect);
    GetWindowRect(Hwnd(), &own);
    // GetWindowRect gives screen coordinates, while MoveWindow expects a child's position relative
    // to its parent's client area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    int width = own.right - own.left;
    int height = rect.bottom - rect.top;
    int buddyWidth = std::max(0, static_cast<int>(rect.right - rect.left) - width);
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(buddy, rect.left, rect.top, buddyWidth, height, TRUE);
        MoveWindow(Hwnd(), rect.left + buddyWidth, rect.top, width, height, TRUE);
    } else {
        MoveWindow(Hwnd(), rect.left, rect.top, width, height, TRUE);
        MoveWindow(buddy, rect.left + width, rect.top, buddyWidth, height, TRUE);
    }
}

bool UpDownControl::ReadBuddy()
{
    HWND buddy = nullptr;
    int base = 10;
    {
        std::lock_guard guard(Mutex());
        buddy = m_buddy;
        base = m_base;
    }
    // Without a buddy or UDS_SETBUDDYINT the stored position is the authority, so there is nothing
    // to read and that counts as success.
    if (!buddy || !(Style() & UDS_SETBUDDYINT))
        return true;
    int value = 0;
    if (!ParseNumber(WindowTextOf(buddy), base, &value))
        return false;
    std::lock_guard guard(Mutex());
    // A number outside the range leaves the position as it was.
    if (value >= Low() && value <= High())
        m_pos = value;
    return true;
}

void UpDownControl::WriteBuddy()
{
    HWND buddy = nullptr;
    std::wstring text;
    {
        std::lock_guard guard(Mutex());
        buddy = m_buddy;
        text = FormatNumber(m_pos, m_base, !(Style() & UDS_NOTHOUSANDS));
    }
    if (buddy && (Style() & UDS_SETBUDDYINT) && IsWindow(buddy))
        SetWindowTextW(buddy, text.c_str());
}

// Clamps the position into the range, writes it to the buddy and returns the position held before,
// as UDM_SETPOS and UDM_SETPOS32 report it.
LRESULT UpDownControl::SetPos(int position)
{
    int old = 0;
    {
        std::lock_guard guard(Mutex());
        old = m_pos;
        m_pos = std::clamp(position, Low(), High());
    }
    WriteBuddy();
    return old;
}

void UpDownControl::Step(int direction)
{
    if (!IsWindowEnabled(Hwnd()))
        return;
    // Picks up a number the user has typed since the last step; if the text does not parse, the
    // step starts from the stored position.
    ReadBuddy();
    NMUPDOWN notify{};
    {
        std::lock_guard guard(Mutex());
        int increment = m_accels.empty() ? 1 : static_cast<int>(m_accels.front().nInc);
        notify.iPos = m_pos;
        // "Up" means towards m_upper, so the sign flips when the upper end is the smaller number:
        // with the default range of 100 to 0, an up step gives a delta of -1.
        notify.iDelta = direction * increment * (m_upper >= m_lower ? 1 : -1);
    }
    // The lock is not held while the parent answers, so its handler can query or change this
    // control.
    if (!NotifyHeader(UDN_DELTAPOS, &notify.hdr)) {
        bool changed = false;
        {
            std::lock_guard guard(Mutex());
            // Uses m_pos and iDelta as they stand after the notification, so changes by the parent
            // count. The sum is made in long long because position plus delta may exceed an int.
            long long next = static_cast<long long>(m_pos) + notify.iDelta;
            // Wrapping lands exactly on the other end, whatever the overshoot: with range 0 to
            // 100, position 98 and delta 5, the result is 0 with UDS_WRAP and 100 without.
            if (next > High())
                next = (Style() & UDS_WRAP) ? Low() : High();
            else if (next < Low())
                next = (Style() & UDS_WRAP) ? High() : Low();
            changed = next != m_pos;
            m_pos = static_cast<int>(next);
        }
        if (changed)
            WriteBuddy();
    }
    int pos = 0;
    {
        std::lock_guard guard(Mutex());
        pos = m_pos;
    }
    NotifyScroll(Horizontal() ? WM_HSCROLL : WM_VSCROLL, SB_THUMBPOSITION, pos);
}

LRESULT UpDownControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The automatic buddy is the window just before this one in z-order, so it must have been
        // created first.
        if (Style() & UDS_AUTOBUDDY)
            SetBuddy(GetWindow(Hwnd(), GW_HWNDPREV));
        return 0;
    case UDM_SETRANGE: {
        std::lock_guard guard(Mutex());
        // The low word is the upper end and the high word the lower end. The SHORT casts keep the
        // sign, so that -5 does not turn into 65531.
        m_upper = static_cast<SHORT>(LOWORD(lParam));
        m_lower = static_cast<SHORT>(HIWORD(lParam));
        return 0;
    }
    case UDM_GETRANGE: {
        std::lock_guard guard(Mutex());
        return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
    }
    case UDM_SETRANGE32: {
        std::lock_guard guard(Mutex());
        m_lower = static_cast<int>(wParam);
        m_upper = static_cast<int>(lParam);
        return 0;
    }
    case UDM_GETRANGE32: {
        std::lock_guard guard(Mutex());
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = m_lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = m_upper;
        return 0;
    }
    case UDM_SETPOS:
        return SetPos(static_cast<SHORT>(LOWORD(lParam)));
    case UDM_SETPOS32:
        return SetPos(static_cast<int>(lParam));
    case UDM_GETPOS: {
        // ReadBuddy takes the lock itself, so it runs before the guard. The high word of the
        // result is 0 on success and 1 when the buddy's text is no number.
        bool ok = ReadBuddy();
        std::lock_guard guard(Mutex());
        return MAKELONG(static_cast<WORD>(m_pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        bool ok = ReadBuddy();
        if (auto* error = reinterpret_cast<BOOL*>(lParam))
            *error = ok ? FALSE : TRUE;
        std::lock_guard guard(Mutex());
        return m_pos;
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: {
        std::lock_guard guard(Mutex());
        return reinterpret_cast<LRESULT>(m_buddy);
    }
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16)
            return 0;
        LRESULT old = 0;
        {
            std::lock_guard guard(Mutex());
            old = std::exchange(m_base, static_cast<int>(wParam));
        }
        // Rewrites the buddy's text at once, so that the next ReadBuddy does not parse digits of
        // the old base in the new one.
        WriteBuddy();
        return old;
    }
    case UDM_GETBASE: {
        std::lock_guard guard(Mutex());
        return m_base;
    }
    case UDM_SETACCEL: {
        auto* accels = reinterpret_cast<const UDACCEL*>(lParam);
        if (!accels || wParam == 0)
            return FALSE;
        std::lock_guard guard(Mutex());
        m_accels.assign(accels, accels + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        std::lock_guard guard(Mutex());
        auto* accels = reinterpret_cast<UDACCEL*>(lParam);
        // Copies no more entries than the caller has room for but returns the full count, so a
        // caller can ask for the size first with a null array.
        size_t count = std::min(static_cast<size_t>(wParam), m_accels.size());
        if (accels)
            std::copy_n(m_accels.begin(), count, accels);
        return static_cast<LRESULT>(m_accels.size());
    }
    case WM_GETDLGCODE:
        // Tells dialog navigation to leave the arrow keys to this control instead of moving the
        // focus.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if ((wParam == VK_UP || wParam == VK_RIGHT) && (Style() & UDS_ARROWKEYS))
            Step(1);
        else if ((wParam == VK_DOWN || wParam == VK_LEFT) && (Style() & UDS_ARROWKEYS))
            Step(-1);
        return 0;
    case WM_NCDESTROY:
        // The map entry goes while the handle still belongs to this window; a handle value can be
        // reused later.
        ForgetBuddy();
        return Default(msg, wParam, lParam);
    default:
        return Default(msg, wParam, lParam);
    }
}

QWidget* UpDownControl::CreateWidget()
{
    bool horizontal = Horizontal();
    auto* box = new QWidget;
    auto* layout =
        new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The buttons hold a weak reference, so a click handler does not keep the control alive after
    // its window is gone.
    std::weak_ptr<Control> weak = weak_from_this();
    auto makeButton = [&](Qt::ArrowType arrow, int direction) {
        auto* button = new QToolButton(box);
        button->setArrowType(arrow);
        // While a button is held down Qt repeats the clicked signal, and each one posts a step.
        button->setAutoRepeat(true);
        // Clicking an arrow must not take the keyboard focus away from the buddy being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(button, &QToolButton::clicked, button, [weak, direction] {
            PostControlStep<UpDownControl>(
                weak, [direction](UpDownControl* self) { self->Step(direction); });
        });
        return button;
    };
    if (horizontal) {
        layout->addWidget(makeButton(Qt::LeftArrow, -1));
        layout->addWidget(makeButton(Qt::RightArrow, 1));
    } else {
        layout->addWidget(makeButton(Qt::UpArrow, 1));
        layout->addWidget(makeButton(Qt::DownArrow, -1));
    }
    return box;
}

} // namespace

// Offers a key pressed in a buddy to its up-down. Returns true when a step was handed over; false
// means the key was not used here, because it is another key, the window is no registered buddy or
// the up-down is gone.
bool UpDownBuddyKey(HWND buddy, int qtKey)
{
    int direction = 0;
    if (qtKey == Qt::Key_Up)
        direction = 1;
    else if (qtKey == Qt::Key_Down)
        direction = -1;
    if (!direction)
        return false;
    HWND upDown = nullptr;
    {
        auto& table = Buddies();
        std::lock_guard guard(table.lock);
        auto it = table.upDowns.find(buddy);
        if (it == table.upDowns.end())
            return false;
        // The handle is copied out so that the table lock is free before Step runs on the
        // control's thread.
        upDown = it->second;
    }
    auto control = FindControlAs<UpDownControl>(upDown);
    if (!control)
        return false;
    UpDownControl* self = control.get();
    control->RunOnControlThread([self, direction] { self->Step(direction); });
    return true;
}

void RegisterUpDownClass()
{
    RegisterControlClass(UPDOWN_CLASSW, CS_PARENTDC, nullptr, &MakeControl<UpDownControl>);
}

} // namespace platform::user
