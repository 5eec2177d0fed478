// Static controls: text, icons and bitmaps, rectangles, frames and etched lines, and
// owner-drawn statics (WM_DRAWITEM with ODT_STATIC). With SS_NOTIFY a click sends STN_CLICKED
// and a double click STN_DBLCLK; without it the static lets the mouse through, as on Windows.
#include "controls/ControlRegistry.h"
#include "controls/Images.h"

#include <QLabel>
#include <QMouseEvent>

namespace platform::user {

namespace {

// Runs static controls as a window procedure paired with a QLabel. Message stores new images under
// the control's mutex and marks them dirty; Apply later carries style, image and text into the
// label, doing only the parts whose dirty bits are set. Owner-drawn statics have no label and are
// painted through the parent on WM_PAINT instead. Clicks reach the parent by two routes, mouse
// messages in Message and Qt events in PeerEvent, and both require SS_NOTIFY.
constexpr unsigned kDirtyImage = kDirtyFirstOwn << 0;

class StaticControl : public Control {
public:
    StaticControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    bool PeerEvent(QWidget* target, QEvent* event) override;

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSTATIC; }

private:
    LRESULT SetImage(UINT type, HANDLE image);
    void PaintOwnerDrawn();

    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_ICON;
};

// The type is a number in the low style bits, not a set of flags, so it must be masked out before
// comparing; otherwise SS_CENTER combined with SS_NOTIFY would not equal SS_CENTER.
DWORD TypeOf(DWORD style)
{
    return style & SS_TYPEMASK;
}

LRESULT StaticControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case STM_SETICON:
        return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    // Only one image is held at a time, so this answers 0 while that image is a bitmap.
    case STM_GETICON: {
        std::lock_guard guard(Mutex());
        return m_imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_image) : 0;
    }
    case STM_SETIMAGE:
        return SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE: {
        std::lock_guard guard(Mutex());
        return m_imageType == wParam ? reinterpret_cast<LRESULT>(m_image) : 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // HTTRANSPARENT hands the mouse to the window underneath; CreateWidget gives the label the
    // matching Qt attribute, and the two must agree.
    case WM_NCHITTEST:
        return (Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_ENABLE:
        if (Style() & SS_NOTIFY)
            NotifyCommand(wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_LBUTTONDOWN:
        if (Style() & SS_NOTIFY)
            NotifyCommand(STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Style() & SS_NOTIFY)
            NotifyCommand(STN_DBLCLK);
        return 0;
    // An owner-drawn static has no label for the new text to reach, so its area is invalidated to
    // get another WM_PAINT.
    case WM_SETTEXT:
        if (TypeOf(Style()) == SS_OWNERDRAW)
            InvalidateRect(Hwnd(), nullptr, TRUE);
        return Default(msg, wParam, lParam);
    case WM_PAINT:
        if (TypeOf(Style()) == SS_OWNERDRAW) {
            PaintOwnerDrawn();
            return 0;
        }
        return Default(msg, wParam, lParam);
    default:
        return Default(msg, wParam, lParam);
    }
}

// Returns the previous image only if it was of the same type, so replacing an icon with a bitmap
// returns 0 although the icon is dropped. A type other than icon or bitmap changes nothing and
// also returns 0. The old handle is not destroyed here.
LRESULT StaticControl::SetImage(UINT type, HANDLE image)
{
    if (type != IMAGE_ICON && type != IMAGE_BITMAP)
        return 0;
    HANDLE old = nullptr;
    {
        std::lock_guard guard(Mutex());
        old = m_imageType == type ? m_image : nullptr;
        m_image = image;
        m_imageType = type;
    }
    MarkDirty(kDirtyImage);
    return reinterpret_cast<LRESULT>(old);
}

void StaticControl::PaintOwnerDrawn()
{
    PaintThroughParent(ODT_STATIC, [] { return UINT{0}; });
}

// Turns clicks on the label into notifications. Qt delivers a double click in place of the second
// press, so the parent gets STN_CLICKED first and STN_DBLCLK after it. Returning true ends the
// handling here; events not used go on to the base class.
bool StaticControl::PeerEvent(QWidget* target, QEvent* event)
{
    if (Style() & SS_NOTIFY) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            RunOnControlThread([this] { NotifyCommand(STN_CLICKED); });
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            RunOnControlThread([this] { NotifyCommand(STN_DBLCLK); });
            return true;
        }
    }
    return Control::PeerEvent(target, event);
}

QWidget* StaticControl::CreateWidget()
{
    DWORD style = Style();
    // Without a widget the drawing is left to WM_PAINT, which calls PaintOwnerDrawn.
    if (TypeOf(style) == SS_OWNERDRAW)
        return nullptr;
    auto* label = new QLabel;
    label->setFocusPolicy(Qt::NoFocus);
    if (!(style & SS_NOTIFY))
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QColor RectColor(DWORD type)
{
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
        return QtColorOf(GetSysColor(COLOR_WINDOWFRAME));
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
        return QtColorOf(GetSysColor(COLOR_BTNSHADOW));
    default:
        return QtColorOf(GetSysColor(COLOR_WINDOW));
    }
}

// Sets frame and fill from the style alone, so it can be called again whenever the style changes.
void ApplyShape(QLabel* label, DWORD style)
{
    DWORD type = TypeOf(style);
    // Both settings are reset first, or a static changed from a filled rectangle to text would
    // keep its fill.
    label->setFrameStyle(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, RectColor(type));
        label->setPalette(palette);
        // A label does not fill its background by default, so the palette colour would stay
        // invisible without this.
        label->setAutoFillBackground(true);
        break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case SS_ETCHEDHORZ:
        label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        break;
    case SS_ETCHEDVERT:
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        break;
    case SS_ETCHEDFRAME:
        label->setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    default:
        // SS_SUNKEN counts only for types without a shape of their own; the rectangles, frames and
        // etched lines above ignore it.
        if (style & SS_SUNKEN)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

// SS_CENTERIMAGE centres pictures in both directions but text only vertically: SS_RIGHT with it
// gives right and vertically centred, SS_ICON with it gives the middle of the control.
Qt::Alignment AlignmentOf(DWORD style)
{
    DWORD type = TypeOf(style);
    Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (type == SS_ICON || type == SS_BITMAP)
        return ((style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    if (type == SS_CENTER)
        return Qt::AlignHCenter | vertical;
    if (type == SS_RIGHT)
        return Qt::AlignRight | vertical;
    return Qt::AlignLeft | vertical;
}

// Brings the label up to date with the control. A style change also redoes the picture or text,
// since it can alter the type and with it what the label shows.
void StaticControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label)
        return;
    DWORD style = Style();
    DWORD type = TypeOf(style);
    if (dirty & kDirtyStyle) {
        ApplyShape(label, style);
        label->setAlignment(AlignmentOf(style));
        // SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line.
        label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    }
    bool picture = type == SS_ICON || type == SS_BITMAP;
    if ((dirty & (kDirtyImage | kDirtyStyle)) && picture) {
        QImage image = m_imageType == IMAGE_ICON ? ImageFromIcon(static_cast<HICON>(m_image))
                                                 : ImageFromBitmap(static_cast<HBITMAP>(m_image));
        // A missing or unreadable image empties the label, so the previous picture does not
        // linger.
        if (image.isNull())
            label->clear();
        else
            label->setPixmap(QPixmap::fromImage(image));
    }
    if ((dirty & (kDirtyText | kDirtyStyle)) && !picture) {
        // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, so one comparison covers them. The
        // remaining types may have a window text too, but it is not displayed.
        bool text = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        QString shown = text ? ToQString(Text()) : QString();
        if (!(style & SS_NOPREFIX) && text) {
            // '&' marks a mnemonic; the label shows it without the marker.
            shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            // Doubled ampersands were just parked as character 1, so this removes only the single
            // ones: "R&&D &Plan" ends as "R&D Plan".
            shown.remove(QLatin1Char('&'));
            shown.replace(QChar(1), QLatin1Char('&'));
        }
        // By default a label guesses whether its text is rich text, and a caption such as "<b>"
        // would be taken as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(shown);
    }
}

} // namespace

void RegisterStaticClass()
{
    RegisterControlClass(WC_STATICW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<StaticControl>);
}

} // namespace platform::user
