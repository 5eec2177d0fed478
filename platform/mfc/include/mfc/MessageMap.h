// Message maps: the static table each command target class declares, with one entry per handled
// message, command, notification or command range, and the declaration macros.
//
// An entry holds the message (WM_COMMAND and WM_NOTIFY for commands and notifications, a
// WM_REFLECT_BASE message for a notification the control handles itself), the notification code,
// the first and last control id, the signature kind and the member function. The member function
// is kept in a union member of its own signature kind, written by the entry macro and read by the
// dispatcher for that kind, so a handler is always called through its own type. Tables chain to
// the base class's table; the derived table is searched first.
//
// The ON_* entry macros are in mfc/MessageMapEntries.h.
#pragma once

#include "win32/controls.h"
#include "win32/message.h"
#include "win32/types.h"
#include "win32/window.h"

class CCmdTarget;
class CCmdUI;
class CDC;
class CMenu;
class CPoint;
class CScrollBar;
class CWinThread;
class CWnd;

// Marks a message handler in a class declaration; no effect.
#define afx_msg

// Messages reflected to the control that sent them: the reflected form of message m is
// WM_REFLECT_BASE + m.
#define WM_REFLECT_BASE 0xBC00
// WM_CTLCOLOR: the entry message of ON_WM_CTLCOLOR, standing for all WM_CTLCOLORxxx messages.
#define WM_CTLCOLOR 0x0019
// Sent by the idle loop to the main window and its descendants to update their command UI.
#define WM_IDLEUPDATECMDUI 0x0363
// Sent to a dialog while its modal loop is idle.
#define WM_KICKIDLE 0x036A

// The codes OnCmdMsg is called with for menu and accelerator commands and for the update of
// their user-interface state. Control notifications pass their own code.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// The signature kinds. Commands and notifications: Cmd*, CmdUI, Notify*; window messages are
// named after return and argument types (v void, b BOOL, i int, u UINT, l LRESULT, p CPoint,
// W CWnd*, D CDC*, ...).
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_Cmd_v,      // void ()
    AfxSig_Cmd_b,      // BOOL ()
    AfxSig_Cmd_v_u,    // void (UINT nID)
    AfxSig_Cmd_b_u,    // BOOL (UINT nID)
    AfxSig_CmdUI,      // void (CCmdUI*)
    AfxSig_Notify_v,   // void (NMHDR*, LRESULT*)
    AfxSig_Notify_b,   // BOOL (NMHDR*, LRESULT*)
    AfxSig_Notify_v_u, // void (UINT nID, NMHDR*, LRESULT*)
    AfxSig_Notify_b_u, // BOOL (UINT nID, NMHDR*, LRESULT*)
    AfxSig_Thread_v_w_l,
    AfxSig_v_v,
    AfxSig_b_s,
    AfxSig_i_s,
    AfxSig_b_D,
    AfxSig_v_u_ii,
    AfxSig_v_ii,
    AfxSig_v_up,
    AfxSig_v_u_p,
    AfxSig_b_u_s_p,
    AfxSig_v_u_u_u,
    AfxSig_v_u_u_W,
    AfxSig_v_W,
    AfxSig_v_W2, // CWnd* from lParam
    AfxSig_b_W_u_u,
    AfxSig_i_W_u_u,
    AfxSig_hb_D_W_u,
    AfxSig_hb_D_u,
    AfxSig_v_b_u,
    AfxSig_v_mmi,
    AfxSig_v_wp,
    AfxSig_v_W_p,
    AfxSig_v_i_dis,
    AfxSig_v_i_mis,
    AfxSig_v_i_dlis,
    AfxSig_v_u_W_b,
    AfxSig_l_p,
    AfxSig_v_u_l,
    AfxSig_b_W_cds,
    AfxSig_u_v,
    AfxSig_v_b,
    AfxSig_b_b,
    AfxSig_v_M_u_b,
    AfxSig_v_u_u_M,
    AfxSig_b_u_dw,
    AfxSig_v_b_dw,
    AfxSig_v_u_pr,
    AfxSig_v_u_u,
    AfxSig_l_w_l,
    AfxSig_h_v,
    AfxSig_v_i_ss,
    AfxSig_v_b_ncc,
};

// The member function of an entry, in the member of its signature kind.
union AfxMessageHandler {
    void (CCmdTarget::*pfn_none)();
    void (CCmdTarget::*pfn_Cmd_v)();
    BOOL (CCmdTarget::*pfn_Cmd_b)();
    void (CCmdTarget::*pfn_Cmd_v_u)(UINT);
    BOOL (CCmdTarget::*pfn_Cmd_b_u)(UINT);
    void (CCmdTarget::*pfn_CmdUI)(CCmdUI*);
    void (CCmdTarget::*pfn_Notify_v)(NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*pfn_Notify_b)(NMHDR*, LRESULT*);
    void (CCmdTarget::*pfn_Notify_v_u)(UINT, NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*pfn_Notify_b_u)(UINT, NMHDR*, LRESULT*);
    void (CWinThread::*pfn_Thread_v_w_l)(WPARAM, LPARAM);
    void (CWnd::*pfn_v_v)();
    BOOL (CWnd::*pfn_b_s)(LPCREATESTRUCTW);
    int (CWnd::*pfn_i_s)(LPCREATESTRUCTW);
    BOOL (CWnd::*pfn_b_D)(CDC*);
    void (CWnd::*pfn_v_u_ii)(UINT, int, int);
    void (CWnd::*pfn_v_ii)(int, int);
    void (CWnd::*pfn_v_up)(UINT_PTR);
    void (CWnd::*pfn_v_u_p)(UINT, CPoint);
    BOOL (CWnd::*pfn_b_u_s_p)(UINT, short, CPoint);
    void (CWnd::*pfn_v_u_u_u)(UINT, UINT, UINT);
    void (CWnd::*pfn_v_u_u_W)(UINT, UINT, CScrollBar*);
    void (CWnd::*pfn_v_W)(CWnd*);
    void (CWnd::*pfn_v_W2)(CWnd*);
    BOOL (CWnd::*pfn_b_W_u_u)(CWnd*, UINT, UINT);
    int (CWnd::*pfn_i_W_u_u)(CWnd*, UINT, UINT);
    HBRUSH (CWnd::*pfn_hb_D_W_u)(CDC*, CWnd*, UINT);
    HBRUSH (CWnd::*pfn_hb_D_u)(CDC*, UINT);
    void (CWnd::*pfn_v_b_u)(BOOL, UINT);
    void (CWnd::*pfn_v_mmi)(MINMAXINFO*);
    void (CWnd::*pfn_v_wp)(WINDOWPOS*);
    void (CWnd::*pfn_v_W_p)(CWnd*, CPoint);
    void (CWnd::*pfn_v_i_dis)(int, LPDRAWITEMSTRUCT);
    void (CWnd::*pfn_v_i_mis)(int, LPMEASUREITEMSTRUCT);
    void (CWnd::*pfn_v_i_dlis)(int, LPDELETEITEMSTRUCT);
    void (CWnd::*pfn_v_u_W_b)(UINT, CWnd*, BOOL);
    LRESULT (CWnd::*pfn_l_p)(CPoint);
    void (CWnd::*pfn_v_u_l)(UINT, LPARAM);
    BOOL (CWnd::*pfn_b_W_cds)(CWnd*, COPYDATASTRUCT*);
    UINT (CWnd::*pfn_u_v)();
    void (CWnd::*pfn_v_b)(BOOL);
    BOOL (CWnd::*pfn_b_b)(BOOL);
    void (CWnd::*pfn_v_M_u_b)(CMenu*, UINT, BOOL);
    void (CWnd::*pfn_v_u_u_M)(UINT, UINT, HMENU);
    BOOL (CWnd::*pfn_b_u_dw)(UINT, DWORD_PTR);
    void (CWnd::*pfn_v_b_dw)(BOOL, DWORD);
    void (CWnd::*pfn_v_u_pr)(UINT, LPRECT);
    void (CWnd::*pfn_v_u_u)(UINT, UINT);
    LRESULT (CWnd::*pfn_l_w_l)(WPARAM, LPARAM);
    HCURSOR (CWnd::*pfn_h_v)();
    void (CWnd::*pfn_v_i_ss)(int, LPSTYLESTRUCT);
    void (CWnd::*pfn_v_b_ncc)(BOOL, NCCALCSIZE_PARAMS*);
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_*, WM_COMMAND, WM_NOTIFY, WM_REFLECT_BASE + ..., or 0xC000 (registered)
    UINT nCode;    // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;      // first control or command id (0 for window messages)
    UINT nLastID;  // last id of the range (nID for a single id)
    AfxSig nSig;
    AfxMessageHandler pfn;
    const UINT* pnRegisteredMessage; // the variable holding a registered message number
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // NULL for the root
    const AFX_MSGMAP_ENTRY* lpEntries;    // ends with an AfxSig_end entry
};

// The extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when it is asked whether a handler exists, instead of calling it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AfxSig nSig;
};

constexpr AFX_MSGMAP_ENTRY AfxMsgEntry(UINT nMessage, UINT nCode, UINT nID, UINT nLastID,
                                       AfxSig nSig, AfxMessageHandler pfn,
                                       const UINT* pnRegistered = nullptr)
{
    return AFX_MSGMAP_ENTRY{nMessage, nCode, nID, nLastID, nSig, pfn, pnRegistered};
}

constexpr AFX_MSGMAP_ENTRY AfxMsgEnd()
{
    return AFX_MSGMAP_ENTRY{0,      0, 0, 0, AfxSig_end, AfxMessageHandler{.pfn_none = nullptr},
                            nullptr};
}

// Searches the entries of one table for a window message (nID 0, nCode 0), a command or
// notification (nMessage, nCode, an id in the entry's range) or a registered message.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                            UINT nID);

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// The table of theClass, chained to baseClass's. Entries use ThisClass for the handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                              \
    {                                                                                              \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        typedef theClass ThisClass;                                                                \
        typedef baseClass TheBaseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    AfxMsgEnd()                                                                                    \
    }                                                                                              \
    ;                                                                                              \
    static_assert(sizeof(ThisClass) > 0);                                                          \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }
