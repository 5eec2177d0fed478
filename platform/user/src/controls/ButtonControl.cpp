// Buttons: push, default, check (two and three states), radio, group box and owner-drawn.
//
// Check state, pushed state and focus are kept here. A click (from the widget, BM_CLICK or the
// mouse on an owner-drawn button) changes the state of auto buttons first and then sends
// BN_CLICKED, as on Windows; a non-auto check box or radio button only reports the click and
// keeps its state until the parent sets it. Owner-drawn buttons have no widget: they take the
// mouse and keys as messages and paint through WM_DRAWITEM with a DC over their backing image.
#include "controls/ControlRegistry.h"
#include "controls/Images.h"
#include "dialog/DialogNavigation.h"

#include "win32/input.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace platform::user {

namespace {

// Keeps a button's state in the control and treats the Qt widget as a view of it. Messages change
// the fields, mostly under Mutex(), and MarkDirty records which of these bits Apply must carry to
// the widget. A click in the widget travels the other way: it is posted as a step to the control
// and ends in Click, the same method that BM_CLICK and owner-drawn input reach. The lock is let go
// before the parent is notified or another method that takes it is called.
constexpr unsigned kDirtyCheck = kDirtyFirstOwn << 0;
constexpr unsigned kDirtyPushed = kDirtyFirstOwn << 1;
constexpr unsigned kDirtyImage = kDirtyFirstOwn << 2;

enum class ButtonKind { Push, Check, Radio, Group, OwnerDraw };

// Only the type bits count, so modifiers such as BS_PUSHLIKE do not change the kind. Types not
// listed, BS_DEFPUSHBUTTON among them, are push buttons.
ButtonKind KindOf(DWORD style)
{
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return ButtonKind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ButtonKind::Radio;
    case BS_GROUPBOX:
        return ButtonKind::Group;
    case BS_OWNERDRAW:
        return ButtonKind::OwnerDraw;
    default:
        return ButtonKind::Push;
    }
}

bool IsThreeState(DWORD style)
{
    DWORD type = style & BS_TYPEMASK;
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

// Decides whether Click changes the check state itself or leaves that to the parent.
bool IsAuto(DWORD style)
{
    DWORD type = style & BS_TYPEMASK;
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

class ButtonControl : public Control {
public:
    ButtonControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override
    {
        ButtonKind kind = KindOf(Style());
        return kind == ButtonKind::Push || kind == ButtonKind::OwnerDraw ? WM_CTLCOLORBTN
                                                                         : WM_CTLCOLORSTATIC;
    }
    // Arrow keys are sent as messages instead of being left to the Qt widget, which would move the
    // focus by its own rules.
    bool KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const override
    {
        if (qtKey == Qt::Key_Left || qtKey == Qt::Key_Right || qtKey == Qt::Key_Up ||
            qtKey == Qt::Key_Down)
            return true;
        return Control::KeyGoesToMessages(qtKey, modifiers);
    }

private:
    void Click();
    void SetCheck(UINT check);
    void SetPushed(bool pushed);
    LRESULT GetDlgCode() const;
    LRESULT SetStyle(WPARAM style, BOOL redraw);
    LRESULT SetImage(WPARAM type, HANDLE image);
    void PaintOwnerDrawn();
    LRESULT OwnerDrawMouse(UINT msg, LPARAM lParam);
    void ClearGroup();

    // Holds 0, 1 or 2 for unchecked, checked and indeterminate; SetCheck is the one place that
    // writes it.
    UINT m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_focus = false;
    // True from a mouse press on an owner-drawn button until release, lost focus or lost capture.
    // It is used without the mutex, from message handling only.
    bool m_tracking = false;
    // The handle is stored but not destroyed here; m_imageType tells whether it is a bitmap or an
    // icon.
    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
};

LRESULT ButtonControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case BM_GETCHECK: {
        ButtonKind kind = KindOf(Style());
        std::lock_guard guard(Mutex());
        return kind == ButtonKind::Check || kind == ButtonKind::Radio ? m_check : 0;
    }
    case BM_SETCHECK:
        SetCheck(static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE: {
        std::lock_guard guard(Mutex());
        // The parts occupy separate bits: a checked button with the focus gives 1 | 8 = 9, and
        // pressing it adds 4.
        return m_check | (m_pushed ? BST_PUSHED : 0) | (m_focus ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return SetStyle(wParam, static_cast<BOOL>(lParam));
    case BM_CLICK:
        // A disabled button or a group box ignores BM_CLICK. The focus moves first, so the parent
        // sees the focus change before the click.
        if (IsWindowEnabled(Hwnd()) && KindOf(Style()) != ButtonKind::Group) {
            if (GetFocus() != Hwnd())
                SetFocus(Hwnd());
            Click();
        }
        return 0;
    case BM_SETIMAGE:
        return SetImage(wParam, reinterpret_cast<HANDLE>(lParam));
    case BM_GETIMAGE: {
        std::lock_guard guard(Mutex());
        return wParam == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    }
    case WM_GETDLGCODE:
        return GetDlgCode();
    case WM_SETTEXT: {
        // The text is stored before the repaint is asked for; an owner-drawn button has no widget
        // that would show it.
        LRESULT result = Default(msg, wParam, lParam);
        if (KindOf(Style()) == ButtonKind::OwnerDraw)
            InvalidateRect(Hwnd(), nullptr, FALSE);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        bool gained = msg == WM_SETFOCUS;
        {
            std::lock_guard guard(Mutex());
            m_focus = gained;
        }
        // Losing the focus in mid-press cancels it without a click. m_tracking is cleared before
        // ReleaseCapture, because that call sends WM_CAPTURECHANGED back here and the press must
        // not be ended twice.
        if (!gained && m_tracking) {
            m_tracking = false;
            ReleaseCapture();
            SetPushed(false);
        }
        DWORD style = Style();
        if (KindOf(style) == ButtonKind::OwnerDraw)
            InvalidateRect(Hwnd(), nullptr, FALSE);
        if (style & BS_NOTIFY)
            NotifyCommand(gained ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    }
    case WM_PAINT:
        if (KindOf(Style()) == ButtonKind::OwnerDraw) {
            PaintOwnerDrawn();
            return 0;
        }
        return Default(msg, wParam, lParam);
    case WM_ENABLE:
        if (KindOf(Style()) == ButtonKind::OwnerDraw)
            InvalidateRect(Hwnd(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        return OwnerDrawMouse(msg, lParam);
    case WM_KEYDOWN:
        // Space shows the button as pressed, and the click follows on key up, as with the mouse.
        if (wParam == VK_SPACE && KindOf(Style()) == ButtonKind::OwnerDraw)
            SetPushed(true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && KindOf(Style()) == ButtonKind::OwnerDraw) {
            SetPushed(false);
            Click();
        }
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

// Tells the dialog code how to treat the button: which one is the default, which ones form radio
// groups, and that a group box takes no input.
LRESULT ButtonControl::GetDlgCode() const
{
    DWORD style = Style();
    switch (KindOf(style)) {
    case ButtonKind::Push:
        return DLGC_BUTTON | ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                        : DLGC_UNDEFPUSHBUTTON);
    case ButtonKind::Radio:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case ButtonKind::Group:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// The state changes before BN_CLICKED goes out, so a parent that asks for the check in its handler
// reads the new value.
void ButtonControl::Click()
{
    DWORD style = Style();
    ButtonKind kind = KindOf(style);
    if (IsAuto(style)) {
        if (kind == ButtonKind::Radio) {
            ClearGroup();
            SetCheck(BST_CHECKED);
        } else {
            UINT check = 0;
            {
                std::lock_guard guard(Mutex());
                check = m_check;
            }
            // Three states cycle 0, 1, 2 and back to 0, while two states swap 0 and 1.
            UINT next = IsThreeState(style) ? (check + 1) % 3 : (check ? 0 : 1);
            SetCheck(next);
        }
    } else {
        // A checkable Qt widget toggles itself when clicked, so Apply has to put m_check back even
        // though it has not changed.
        MarkDirty(kDirtyCheck); // the widget shows the state the parent keeps
    }
    NotifyCommand(BN_CLICKED);
}

// Clears the other automatic radio buttons of the group. Each one gets BM_SETCHECK, so its own
// SetCheck also updates its tab stop and widget; buttons of another type or class are left alone.
void ButtonControl::ClearGroup()
{
    for (HWND sibling : GroupOf(Hwnd())) {
        if (sibling == Hwnd())
            continue;
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(sibling, GWL_STYLE));
        if ((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && FindControlAs<ButtonControl>(sibling))
            SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void ButtonControl::SetCheck(UINT check)
{
    DWORD style = Style();
    ButtonKind kind = KindOf(style);
    if (kind != ButtonKind::Check && kind != ButtonKind::Radio)
        return;
    // A two-state button cannot show the indeterminate value, so 2 becomes 1 there. The mask below
    // keeps the two low bits: 5 is stored as 1.
    if (check == BST_INDETERMINATE && !IsThreeState(style))
        check = BST_CHECKED;
    check &= 3;
    bool changed = false;
    {
        std::lock_guard guard(Mutex());
        changed = m_check != check;
        m_check = check;
    }
    // A checked radio button is the tab stop of its group.
    if (kind == ButtonKind::Radio) {
        DWORD next = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (next != style)
            SetWindowLongPtrW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(next));
    }
    // Marked even when the value is the same, because the widget may have toggled on its own; only
    // the repaint depends on a change.
    MarkDirty(kDirtyCheck);
    if (changed)
        InvalidateRect(Hwnd(), nullptr, FALSE);
}

void ButtonControl::SetPushed(bool pushed)
{
    {
        std::lock_guard guard(Mutex());
        // Returning early on an equal state saves a repaint for each mouse move while the button
        // is held.
        if (m_pushed == pushed)
            return;
        m_pushed = pushed;
    }
    MarkDirty(kDirtyPushed);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

LRESULT ButtonControl::SetStyle(WPARAM style, BOOL redraw)
{
    DWORD current = Style();
    // BM_SETSTYLE replaces just the low word, which holds the button styles. From 0x50010003 a new
    // style of 2 gives 0x50010002, so the window style bits survive.
    DWORD next = (current & 0xFFFF0000u) | (static_cast<DWORD>(style) & 0xFFFFu);
    if (next != current)
        SetWindowLongPtrW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(next));
    MarkDirty(kDirtyStyle);
    if (redraw)
        InvalidateRect(Hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT ButtonControl::SetImage(WPARAM type, HANDLE image)
{
    if (type != IMAGE_BITMAP && type != IMAGE_ICON)
        return 0;
    HANDLE old = nullptr;
    {
        std::lock_guard guard(Mutex());
        // The old handle is returned only when it has the type asked about; replacing a bitmap
        // with an icon returns 0. Nothing is deleted here, so disposing of old images is up to the
        // caller.
        old = m_imageType == type ? m_image : nullptr;
        m_image = image;
        m_imageType = static_cast<UINT>(type);
    }
    MarkDirty(kDirtyImage);
    return reinterpret_cast<LRESULT>(old);
}

void ButtonControl::PaintOwnerDrawn()
{
    PaintThroughParent(ODT_BUTTON, [this]() -> UINT {
        std::lock_guard guard(Mutex());
        return (m_pushed ? ODS_SELECTED : 0) | (m_focus ? ODS_FOCUS : 0);
    });
}

// Follows a press on an owner-drawn button from mouse down to release. Buttons of other kinds
// leave at once, since their widgets handle the mouse.
LRESULT ButtonControl::OwnerDrawMouse(UINT msg, LPARAM lParam)
{
    if (KindOf(Style()) != ButtonKind::OwnerDraw)
        return 0;
    // For WM_CAPTURECHANGED lParam is a window handle, so the point means nothing there and that
    // case does not use it.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(Hwnd(), &client);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(Hwnd());
        // Capture keeps mouse moves and the release coming here when the pointer leaves the
        // button.
        SetCapture(Hwnd());
        m_tracking = true;
        SetPushed(true);
        if (msg == WM_LBUTTONDBLCLK)
            NotifyCommand(BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        // While held, the button looks pressed only with the pointer over it, which shows whether
        // letting go would click.
        if (m_tracking)
            SetPushed(PtInRect(&client, point) != 0);
        return 0;
    case WM_LBUTTONUP:
        if (!m_tracking)
            return 0;
        // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no press to
        // cancel. A release outside the client area ends the press without a click.
        m_tracking = false;
        ReleaseCapture();
        SetPushed(false);
        if (PtInRect(&client, point))
            Click();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture cancels the press.
        if (m_tracking && reinterpret_cast<HWND>(lParam) != Hwnd()) {
            m_tracking = false;
            SetPushed(false);
        }
        return 0;
    default:
        return 0;
    }
}

QWidget* ButtonControl::CreateWidget()
{
    DWORD style = Style();
    // The widget's callback holds only a weak pointer, so it does not keep the control alive.
    std::weak_ptr<Control> weak = weak_from_this();
    auto onClick = [weak] {
        PostControlStep<ButtonControl>(weak, [](ButtonControl* self) {
            // The step runs later than the click, so the enabled state is checked again when it
            // runs.
            if (IsWindowEnabled(self->Hwnd()))
                self->Click();
        });
    };
    QAbstractButton* button = nullptr;
    switch (KindOf(style)) {
    case ButtonKind::OwnerDraw:
        return nullptr;
    case ButtonKind::Group: {
        auto* group = new QGroupBox;
        // The mouse passes through the group box, which would otherwise take clicks meant for what
        // lies beneath its frame.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case ButtonKind::Check:
        if (style & BS_PUSHLIKE) {
            auto* push = new QPushButton;
            push->setCheckable(true);
            button = push;
        } else {
            auto* check = new QCheckBox;
            check->setTristate(IsThreeState(style));
            button = check;
        }
        break;
    case ButtonKind::Radio: {
        auto* radio = new QRadioButton;
        // Qt would group radio buttons by parent widget; here ClearGroup keeps them exclusive by
        // the dialog's groups, and non-automatic ones stay as the parent sets them.
        radio->setAutoExclusive(false);
        button = radio;
        break;
    }
    default:
        button = new QPushButton;
        break;
    }
    QObject::connect(button, &QAbstractButton::clicked, button, onClick);
    return button;
}

// Carries the marked parts of the state to the widget. Signals are blocked meanwhile, so these
// updates do not come back as user actions.
void ButtonControl::Apply(QWidget* widget, unsigned dirty)
{
    QSignalBlocker blocker(widget);
    QString text = ToQString(Text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (dirty & kDirtyText)
            group->setTitle(text);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return;
    if (dirty & kDirtyText)
        button->setText(text);
    if (dirty & (kDirtyCheck | kDirtyStyle)) {
        // A check box needs its own branch for the partial state, which setChecked cannot express.
        if (auto* check = qobject_cast<QCheckBox*>(button))
            check->setCheckState(m_check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                 : m_check                    ? Qt::Checked
                                                              : Qt::Unchecked);
        else if (button->isCheckable())
            button->setChecked(m_check != BST_UNCHECKED);
        else if (auto* radio = qobject_cast<QRadioButton*>(button))
            radio->setChecked(m_check != BST_UNCHECKED);
    }
    if (dirty & kDirtyStyle) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setDefault((Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            push->setFlat((Style() & BS_FLAT) != 0);
        }
    }
    if (dirty & kDirtyPushed)
        button->setDown(m_pushed);
    if (dirty & kDirtyImage) {
        // A null image, for instance after the parent removed it, clears the icon and leaves the
        // icon size unchanged.
        QImage image = m_imageType == IMAGE_ICON ? ImageFromIcon(static_cast<HICON>(m_image))
                                                 : ImageFromBitmap(static_cast<HBITMAP>(m_image));
        button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
        if (!image.isNull())
            button->setIconSize(image.size());
    }
}

} // namespace

void RegisterButtonClass()
{
    // A class brush may be given as a system colour index plus one; the added one keeps index 0
    // distinct from a null brush.
    RegisterControlClass(WC_BUTTONW, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
                         reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), &MakeControl<ButtonControl>);
}

} // namespace platform::user
