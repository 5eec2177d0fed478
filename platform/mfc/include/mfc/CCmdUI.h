// CCmdUI: the user-interface state of one command (a menu item, a tool-bar button, a dialog
// control), asked from the command's update handler (ON_UPDATE_COMMAND_UI). The handler calls
// Enable, SetCheck, SetRadio or SetText; the object applies it to what it stands for.
//
// Update routing: DoUpdate sends CN_UPDATE_COMMAND_UI for m_nID through the target's OnCmdMsg
// (which frames route on to view, document and application) and, when asked, disables the item
// if no handler of the command exists. AfxUpdateMenuCommandUI runs this for every item of a
// popup menu (what a frame does in WM_INITMENUPOPUP); CWnd::UpdateDialogControls runs it for the
// child controls of a window.
//
// Thread context: used on the thread of the windows it updates.
#pragma once

#include "mfc/CCmdTarget.h"

class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI();
    virtual ~CCmdUI();

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate (buttons only; a menu item shows it checked).
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Lets routing go on to the next target after this handler.
    void ContinueRouting();

    // Asks pTarget for the state; returns TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;           // menu item position
    CMenu* m_pMenu = nullptr;    // the menu of the item, NULL for other kinds
    CMenu* m_pSubMenu = nullptr; // the popup the item opens, if it is one
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr; // the control, tool bar or status bar otherwise
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Runs the update handlers of every item of pPopupMenu through pTarget. An item whose command
// has neither an update nor a command handler is disabled when bAutoMenuEnable is set (system
// commands from 0xF000 never are); a popup item is updated as its first item's command and never
// disabled automatically.
void AfxUpdateMenuCommandUI(CMenu* pPopupMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable);
