// The entry macros of message maps: between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, each names
// one handler of ThisClass. A handler's type must match its entry's signature exactly; the
// static_cast in each macro makes a mismatch a compile error.
//
// ON_WM_xxx() entries call the handler named after the message with the message's parameters
// unpacked, as the class library names them (OnSize(nType, cx, cy), OnMouseMove(nFlags, point),
// OnTimer(nIDEvent), ...). ON_COMMAND and ON_UPDATE_COMMAND_UI take menu, accelerator and
// tool-bar commands (and BN_CLICKED of buttons); ON_CONTROL and the ON_xN_xxx shorthands take
// WM_COMMAND notifications of child controls; ON_NOTIFY takes WM_NOTIFY notifications. The
// _RANGE forms take ids from id to idLast and pass the id; the _EX forms return TRUE when
// they handled the command and FALSE to let routing go on. The _REFLECT forms are entries of a
// control class for notifications that its parent reflects to it before handling them itself.
#pragma once

#include "mfc/MessageMap.h"

// One entry: the handler fn in the union member of signature kind sig.
#define AFX_MAP_ENTRY(msg, code, id, lastId, sig, fn)                                              \
    AfxMsgEntry(                                                                                   \
        msg, code, id, lastId, AfxSig_##sig,                                                       \
        AfxMessageHandler{.pfn_##sig = static_cast<decltype(AfxMessageHandler::pfn_##sig)>(fn)}),
// Code and ids are 0 because a window message is looked up with nCode 0 and nID 0. The sig token
// is pasted twice: v_v becomes both AfxSig_v_v and .pfn_v_v, so the kind stored in the entry
// cannot disagree with the union member that was written. The entry ends in its own comma, which
// is why map lines are written without separators.
#define AFX_WM_ENTRY(msg, sig, fn) AFX_MAP_ENTRY(msg, 0, 0, 0, sig, fn)
// Notification codes and ids are kept as 16-bit values, as WM_COMMAND carries them.
#define AFX_CODE(code) ((UINT)(WORD)(code))
// The cast drops everything above 16 bits, so an id of -1 is stored as 0xFFFF. Both ends of a
// range are cut separately, so a range cannot run past 0xFFFF.
#define AFX_ID(id) ((UINT)(WORD)(id))

// --- Window messages ---
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, i_s, &ThisClass::OnCreate)
// Takes the same CREATESTRUCT as OnCreate but reports failure differently: FALSE here stops the
// creation, while OnCreate stops it with -1. Hence b_s rather than i_s.
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, b_s, &ThisClass::OnNcCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, v_v, &ThisClass::OnDestroy)
// Comes after WM_DESTROY, when the child windows are already gone, and is the last message a
// window normally gets. Cleanup that still needs the children belongs in OnDestroy.
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, v_v, &ThisClass::OnNcDestroy)
// Default processing of WM_CLOSE destroys the window, so a handler that neither destroys it nor
// passes the message on leaves it open.
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, v_v, &ThisClass::OnClose)
// The v_v kind hands over no device context. The handler has to validate the update region itself,
// normally through BeginPaint and EndPaint, or Windows keeps generating WM_PAINT.
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, v_v, &ThisClass::OnPaint)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, v_v, &ThisClass::OnNcPaint)
// A nonzero result tells Windows that the background is erased; zero leaves it marked for erasing
// at the next BeginPaint.
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, b_D, &ThisClass::OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, v_u_ii, &ThisClass::OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, v_ii, &ThisClass::OnMove)
// The LPRECT is the drag rectangle in screen coordinates, and the handler may change it in place
// to limit the drag. The UINT names the edge being dragged.
#define ON_WM_SIZING() AFX_WM_ENTRY(WM_SIZING, v_u_pr, &ThisClass::OnSizing)
#define ON_WM_MOVING() AFX_WM_ENTRY(WM_MOVING, v_u_pr, &ThisClass::OnMoving)
#define ON_WM_ENTERSIZEMOVE() AFX_WM_ENTRY(WM_ENTERSIZEMOVE, v_v, &ThisClass::OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY(WM_EXITSIZEMOVE, v_v, &ThisClass::OnExitSizeMove)
// The v_up kind takes a UINT_PTR, so a timer id that is really a pointer keeps its full width in a
// 64-bit build.
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, v_up, &ThisClass::OnTimer)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, v_u_p, &ThisClass::OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, v_u_p, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, v_u_p, &ThisClass::OnLButtonUp)
// Double-click messages reach only windows whose class has the CS_DBLCLKS style. The second press
// then arrives as this message instead of a second WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, v_u_p, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, v_u_p, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, v_u_p, &ThisClass::OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, v_u_p, &ThisClass::OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, v_u_p, &ThisClass::OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, v_u_p, &ThisClass::OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, v_u_p, &ThisClass::OnMButtonDblClk)
// The short is the signed wheel movement, where 120 is one notch and negative values turn towards
// the user. The point is in screen coordinates, unlike that of the client-area button messages.
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, b_u_s_p, &ThisClass::OnMouseWheel)
// Hover and leave messages have to be requested with TrackMouseEvent, and each request is used up
// once its message has been sent.
#define ON_WM_MOUSEHOVER() AFX_WM_ENTRY(WM_MOUSEHOVER, v_u_p, &ThisClass::OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, v_v, &ThisClass::OnMouseLeave)
// Shares v_u_p with the client-area messages, but here the UINT is a hit-test code instead of key
// flags and the point is in screen coordinates. The signature check cannot catch a handler that
// mixes the two up.
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, v_u_p, &ThisClass::OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, v_u_p, &ThisClass::OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, v_u_p, &ThisClass::OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK()                                                                    \
    AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, v_u_p, &ThisClass::OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_ENTRY(WM_NCRBUTTONDOWN, v_u_p, &ThisClass::OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_ENTRY(WM_NCRBUTTONUP, v_u_p, &ThisClass::OnNcRButtonUp)
// The three UINTs are the virtual key (the character for the CHAR messages), the repeat count and
// the flags from the high word of lParam.
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, v_u_u_u, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, v_u_u_u, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, v_u_u_u, &ThisClass::OnChar)
// Default processing turns these keys into menu access and shortcuts such as Alt+F4, so a handler
// that does not pass the message on disables them.
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, v_u_u_u, &ThisClass::OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, v_u_u_u, &ThisClass::OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY(WM_SYSCHAR, v_u_u_u, &ThisClass::OnSysChar)
// The message carries no control handle when the window's own scroll bar sent it, so the handler
// must expect a NULL CScrollBar pointer. The position in the message has just 16 bits; longer
// ranges need GetScrollInfo.
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, v_u_u_W, &ThisClass::OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, v_u_u_W, &ThisClass::OnVScroll)
// The CWnd is the window losing the focus, and for OnKillFocus the one receiving it. Either can be
// NULL.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, v_W, &ThisClass::OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, v_W, &ThisClass::OnKillFocus)
// Needs the separate kind v_W2 because this message carries its window in lParam, whereas the
// focus messages carry theirs in wParam. With v_W the handler would be given the wrong value.
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, v_W2, &ThisClass::OnCaptureChanged)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, b_W_u_u, &ThisClass::OnSetCursor)
// Same arguments as OnSetCursor, but the result is one of the MA_ codes instead of a yes or no,
// hence the int kind.
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, i_W_u_u, &ThisClass::OnMouseActivate)
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, hb_D_W_u, &ThisClass::OnCtlColor)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, v_b_u, &ThisClass::OnShowWindow)
// An overlapped window gets this message before WM_NCCREATE, so the handler must not rely on
// anything set up in OnCreate.
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, v_mmi, &ThisClass::OnGetMinMaxInfo)
// The WINDOWPOS can still be edited here to alter the coming move or resize; in OnWindowPosChanged
// it describes what has already happened.
#define ON_WM_WINDOWPOSCHANGING()                                                                  \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, v_wp, &ThisClass::OnWindowPosChanging)
// Default processing of this message is what sends WM_SIZE and WM_MOVE, so a handler that does not
// pass it on also silences OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, v_wp, &ThisClass::OnWindowPosChanged)
// The point is in screen coordinates, and is (-1, -1) when the menu was asked for from the
// keyboard.
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, v_W_p, &ThisClass::OnContextMenu)
// Sent to the owner of the control or menu; the int is the control id, or 0 for a menu.
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, v_i_dis, &ThisClass::OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, v_i_mis, &ThisClass::OnMeasureItem)
#define ON_WM_DELETEITEM() AFX_WM_ENTRY(WM_DELETEITEM, v_i_dlis, &ThisClass::OnDeleteItem)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, v_u_W_b, &ThisClass::OnActivate)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, l_p, &ThisClass::OnNcHitTest)
// Windows uses the low four bits of the command itself, so a handler compares nID & 0xFFF0: 0xF012
// becomes 0xF010, which is SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, v_u_l, &ThisClass::OnSysCommand)
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, v_u_l, &ThisClass::OnParentNotify)
// The data belongs to the sender and is valid only during the call, so a handler that needs it
// later must copy it.
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, b_W_cds, &ThisClass::OnCopyData)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, u_v, &ThisClass::OnGetDlgCode)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, v_b, &ThisClass::OnEnable)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, b_b, &ThisClass::OnNcActivate)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, v_M_u_b, &ThisClass::OnInitMenuPopup)
// Takes a raw HMENU, unlike OnInitMenuPopup with its CMenu pointer. Flags of 0xFFFF with a NULL
// menu mean that the menu has closed.
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, v_u_u_M, &ThisClass::OnMenuSelect)
#define ON_WM_DEVICECHANGE() AFX_WM_ENTRY(WM_DEVICECHANGE, b_u_dw, &ThisClass::OnDeviceChange)
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, v_b_dw, &ThisClass::OnActivateApp)
#define ON_WM_QUERYDRAGICON() AFX_WM_ENTRY(WM_QUERYDRAGICON, h_v, &ThisClass::OnQueryDragIcon)
// The int tells whether the normal or the extended style is changing. The new style may still be
// edited here, but no longer in OnStyleChanged.
#define ON_WM_STYLECHANGING() AFX_WM_ENTRY(WM_STYLECHANGING, v_i_ss, &ThisClass::OnStyleChanging)
#define ON_WM_STYLECHANGED() AFX_WM_ENTRY(WM_STYLECHANGED, v_i_ss, &ThisClass::OnStyleChanged)
// When the BOOL is FALSE, lParam points to a single RECT, so the handler may touch only rgrc[0] of
// the structure.
#define ON_WM_NCCALCSIZE() AFX_WM_ENTRY(WM_NCCALCSIZE, v_b_ncc, &ThisClass::OnNcCalcSize)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, v_v, &ThisClass::OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, v_v, &ThisClass::OnSysColorChange)

// --- Window messages reflected to the control that caused them ---
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, hb_D_u, &ThisClass::CtlColor)
// The entry message is 0xBC00 + 0x0114 = 0xBD14, which keeps it apart from an ON_WM_HSCROLL entry
// in the same map. The kind drops the CScrollBar argument, since the control is the handler's own
// object, and the handler's name has no On prefix.
#define ON_WM_HSCROLL_REFLECT()                                                                    \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, v_u_u, &ThisClass::HScroll)
#define ON_WM_VSCROLL_REFLECT()                                                                    \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, v_u_u, &ThisClass::VScroll)
#define ON_WM_PARENTNOTIFY_REFLECT()                                                               \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, v_u_l, &ThisClass::ParentNotify)

// --- Any message: LRESULT fn(WPARAM, LPARAM) ---
#define ON_MESSAGE(message, memberFxn) AFX_WM_ENTRY(message, l_w_l, memberFxn)
// A message number from RegisterWindowMessage, kept in the UINT variable nMessageVariable.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    AfxMsgEntry(0xC000, 0, 0, 0, AfxSig_l_w_l,                                                     \
                AfxMessageHandler{                                                                 \
                    .pfn_l_w_l = static_cast<decltype(AfxMessageHandler::pfn_l_w_l)>(memberFxn)},  \
                &(nMessageVariable)),
// Thread messages (posted with a NULL window) of a CWinThread: void fn(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) AFX_WM_ENTRY(message, Thread_v_w_l, memberFxn)
// The registered number is known only at run time, so the entry keeps the variable's address and
// 0xC000 as a marker. The variable must therefore live as long as the static table. The cast goes
// to a CWinThread member, so a window class cannot use this entry.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                  \
    AfxMsgEntry(0xC000, 0, 0, 0, AfxSig_Thread_v_w_l,                                              \
                AfxMessageHandler{                                                                 \
                    .pfn_Thread_v_w_l =                                                            \
                        static_cast<decltype(AfxMessageHandler::pfn_Thread_v_w_l)>(memberFxn)},    \
                &(nMessageVariable)),

// --- Commands ---
#define ON_COMMAND(id, memberFxn)                                                                  \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, AFX_ID(id), AFX_ID(id), Cmd_v, memberFxn)
// The handler receives the id even though the entry names just one, so several entries can share a
// function.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, AFX_ID(id), AFX_ID(id), Cmd_b_u, memberFxn)
// Both ends are included: for 0xE800 to 0xE801 one handler serves two commands and tells them
// apart by nID. Being void, it cannot decline a command; ON_COMMAND_EX_RANGE can.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, AFX_ID(id), AFX_ID(idLast), Cmd_v_u, memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, AFX_ID(id), AFX_ID(idLast), Cmd_b_u, memberFxn)
// CN_UPDATE_COMMAND_UI is stored uncut as 0xFFFFFFFF. Control codes are cut to 16 bits, so no
// ON_CONTROL entry can be mistaken for an update entry.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    AFX_MAP_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, AFX_ID(id), AFX_ID(id), CmdUI, memberFxn)
// The CmdUI kind has no id argument, so a handler for a range learns which item it is updating
// from the CCmdUI object.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    AFX_MAP_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, AFX_ID(id), AFX_ID(idLast), CmdUI, memberFxn)

// The update handler of a control class for its own window (UpdateDialogControls asks it first).
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                    \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, 0xFFFF, 0, 0, CmdUI, memberFxn)

// --- WM_COMMAND notifications of controls ---
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    AFX_MAP_ENTRY(WM_COMMAND, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(id), Cmd_v, memberFxn)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    AFX_MAP_ENTRY(WM_COMMAND, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(idLast), Cmd_v_u, memberFxn)
// Ids are 0 because the entry sits in the control's own map, where there is no child to tell
// apart. The message is 0xBC00 + 0x0111 = 0xBD11.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                 \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, AFX_CODE(wNotifyCode), 0, 0, Cmd_v, memberFxn)
// Uses Cmd_b, without an id, so the control can return FALSE and leave the notification to its
// parent.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, AFX_CODE(wNotifyCode), 0, 0, Cmd_b, memberFxn)

// --- WM_NOTIFY notifications: void fn(NMHDR*, LRESULT*) ---
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    AFX_MAP_ENTRY(WM_NOTIFY, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(id), Notify_v, memberFxn)
// Common controls use negative codes, which AFX_CODE stores in 16 bits: NM_CLICK, which is -2,
// becomes 0xFFFE.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    AFX_MAP_ENTRY(WM_NOTIFY, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(idLast), Notify_v_u,        \
                  memberFxn)
// As with ON_COMMAND_EX, the id is passed even for a single id, so the handler needs the
// Notify_b_u form with three parameters.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                   \
    AFX_MAP_ENTRY(WM_NOTIFY, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(id), Notify_b_u, memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    AFX_MAP_ENTRY(WM_NOTIFY, AFX_CODE(wNotifyCode), AFX_ID(id), AFX_ID(idLast), Notify_b_u,        \
                  memberFxn)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, AFX_CODE(wNotifyCode), 0, 0, Notify_v, memberFxn)
// The BOOL only steers routing; the value returned to the control goes through the LRESULT
// pointer.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                               \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, AFX_CODE(wNotifyCode), 0, 0, Notify_b, memberFxn)

// --- Shorthands of the standard controls' notifications ---
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// BN_CLICKED is 0, the same as CN_COMMAND, so ON_BN_CLICKED builds the same entry as ON_COMMAND.
// The other button codes are nonzero, and buttons generally send them only with the BS_NOTIFY
// style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// Sent before the edit control redraws the changed text, while EN_CHANGE follows the redraw.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
// CBN_SELCHANGE and LBN_SELCHANGE are both 1, so the id alone separates the two entries, and using
// the wrong shorthand still compiles. Selecting an item with CB_SETCURSEL does not send this
// notification.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Follows the redraw of the edit part, and CBN_EDITUPDATE precedes it. A drop-down list has no
// edit part and sends neither.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// CBN_ERRSPACE is -1, which AFX_CODE cuts to 0xFFFF. Uncut it would equal CN_UPDATE_COMMAND_UI,
// and the entry would look like an update handler.
#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
// A list box sends its selection and double-click notifications only if it has the LBS_NOTIFY
// style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
// Static controls need the SS_NOTIFY style to send these. STN_CLICKED is 0, so this entry too is
// identical to an ON_COMMAND entry for the id.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)
