// TrackPopupMenu: the owner prepares the menu (WM_INITMENUPOPUP), then the hook's answer or the
// user chooses a command, which goes back as a posted WM_COMMAND or as the return value.
#include "menu/MenuTable.h"

#include "commdlg/QtModal.h"
#include "controls/Control.h"
#include "dialog/DialogInternal.h"
#include "message/InputRouter.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace platform::user {

namespace {

// The popup the user has open (Qt thread).
QPointer<QMenu>& OpenMenu()
{
    // A QPointer turns null when its menu is destroyed, so EndMenu cannot reach a deleted one.
    // There is no lock: RunQtMenu and EndMenu both touch it from work handed to the Qt thread.
    static QPointer<QMenu> menu;
    return menu;
}

// Lets the owner prepare every submenu, as it would as the user opens them.
void PrepareSubmenus(HWND owner, HMENU menu, int depth)
{
    // The count is taken once, before the owner is told anything. If its handler removes items,
    // GetSubMenu returns nullptr for the positions that are gone.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 16; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        // The low word of lParam is the item's position in its parent and the high word says that
        // this is not a window menu.
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
        // Descending after the message includes submenus that the owner has only just added to
        // this one.
        PrepareSubmenus(owner, sub, depth + 1);
    }
}

// Builds the Qt menu from a MenuTree copy, so the menu lock is not held while Qt runs or the owner
// handles messages. The menu is cleared first because the same QMenu is filled again each time it
// opens.
void Fill(QMenu* qmenu, HMENU menu, HWND owner, bool notify)
{
    qmenu->clear();
    std::vector<ShownMenuItem> items = MenuTree(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        const ShownMenuItem& item = items[i];
        // Separators still advance i, which keeps it equal to the item's position in the menu for
        // GetSubMenu below.
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString text = ToQString(item.text);
        if (item.flags & MF_POPUP) {
            HMENU sub = GetSubMenu(menu, static_cast<int>(i));
            QMenu* child = qmenu->addMenu(text);
            child->setEnabled(!(item.flags & MF_GRAYED));
            int position = static_cast<int>(i);
            // When the submenu is about to open, the owner is told first and the entries are
            // rebuilt afterwards, so its changes show at once. The child is also the connection's
            // context, which ties the handler's life to it.
            QObject::connect(
                child, &QMenu::aboutToShow, child, [child, sub, owner, notify, position] {
                    if (notify)
                        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                                     MAKELPARAM(position, FALSE));
                    Fill(child, sub, owner, notify);
                });
            // A first filling without messages. The nested handlers it creates carry notify as
            // false, but they are replaced when the child opens and is filled with the real value.
            Fill(child, sub, owner, false);
            continue;
        }
        QAction* action = qmenu->addAction(text);
        // The command id travels as the action's data and is read back in RunQtMenu.
        action->setData(item.id);
        action->setEnabled(!(item.flags & MF_GRAYED));
        if (item.flags & MF_CHECKED) {
            // Qt ignores setChecked on an action that is not checkable, so the order matters.
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// Turns the anchor point into the top left corner. With x 300 and a width of 120, right alignment
// gives 180 and centre alignment 240; without a flag the menu starts at the point itself. The size
// hint is used because the menu has not been shown yet.
QPoint Align(QMenu* menu, UINT flags, int x, int y)
{
    QSize size = menu->sizeHint();
    if (flags & TPM_RIGHTALIGN)
        x -= size.width();
    else if (flags & TPM_CENTERALIGN)
        x -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        y -= size.height() / 2;
    return QPoint(x, y);
}

// The user's choice through a Qt menu; 0 when dismissed.
UINT RunQtMenu(HMENU menu, UINT flags, int x, int y, HWND owner, bool notify)
{
    UINT chosen = 0;
    RunModalOnQtThread([&] {
        QMenu qmenu;
        Fill(&qmenu, menu, owner, notify);
        // Set before exec, which blocks until the menu closes, so that EndMenu can find the menu
        // during that time.
        OpenMenu() = &qmenu;
        QAction* action = qmenu.exec(Align(&qmenu, flags, x, y));
        OpenMenu() = nullptr;
        // A dismissed menu returns no action and leaves the choice at 0.
        if (action && action->data().isValid())
            chosen = action->data().toUInt();
    });
    return chosen;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

// The owner's messages are sent in a fixed order: enter loop, init menu, init popup, then after
// the choice uninit popup and exit loop. In between, the choice comes from a prepared answer, from
// strict mode (reported, nothing chosen) or from the user. All three paths are recorded with their
// result.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS /*lptpm*/)
{
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool notify = !(uFlags & TPM_NONOTIFY);
    if (notify) {
        SendMessageW(hwnd, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
    }
    ShownDialog record;
    record.kind = ShownKind::PopupMenu;
    record.flags = uFlags;
    UINT chosen = 0;
    PopupMenuAnswer answer;
    if (TakePopupMenuAnswer(&answer)) {
        // No submenu is really opened on this path, so the owner prepares them all before the menu
        // is copied for the record and the answer.
        if (notify)
            PrepareSubmenus(hwnd, hMenu, 0);
        record.menu = MenuTree(hMenu);
        record.answered = true;
        UINT id = answer(record);
        // As with a user, only a command of the menu that is not grayed can be chosen.
        chosen = id && IsChoosableCommand(hMenu, id) ? id : 0;
    } else if (StrictDialogs()) {
        record.menu = MenuTree(hMenu);
        ReportUnanswered(record);
    } else {
        chosen = RunQtMenu(hMenu, uFlags, x, y, hwnd, notify);
    }
    // The press that opened the menu and the next one outside it make no double click.
    ForgetLastClick();
    record.result = chosen;
    RecordShown(record);
    if (notify) {
        SendMessageW(hwnd, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
        SendMessageW(hwnd, WM_EXITMENULOOP, TRUE, 0);
    }
    // With TPM_RETURNCMD the id is the return value and no WM_COMMAND is posted. Otherwise the
    // command is posted, so the owner handles it after this call, and the result only says whether
    // something was chosen.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && notify)
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int /*nReserved*/, HWND hWnd,
                    const RECT* /*prcRect*/)
{
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL EndMenu()
{
    // The close is queued to the Qt thread, so any thread may ask and does not wait. The exec in
    // RunQtMenu then returns without an action.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                if (QMenu* menu = OpenMenu())
                    menu->close();
            },
            Qt::QueuedConnection);
    }
    return TRUE;
}
