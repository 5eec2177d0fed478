// Calling a window-message handler: each signature kind unpacks wParam and lParam into the
// handler's arguments as the class library defines them, and packs its result.
#include "WndInternal.h"

#include "mfc/CDC.h"
#include "mfc/CMenu.h"

namespace {

// The halves are taken as signed numbers, since screen coordinates left of or above the primary
// monitor are negative: a low word of 0xFFF6 is -10, where LOWORD would give 65526.
CPoint PointOf(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// A null handle gives a null pointer. A window without an attached object gets a temporary
// wrapper, so a handler must not keep the pointer beyond its message.
CWnd* WndOf(UINT_PTR handle)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(handle));
}

CDC* DcOf(WPARAM wParam)
{
    return CDC::FromHandle(reinterpret_cast<HDC>(wParam));
}

// The control of a scroll message as the handler's CScrollBar*: its object (attached or a
// temporary wrapper of its class), NULL for a window's own scroll bar.
CScrollBar* ScrollBarOf(LPARAM lParam)
{
    // The cast does not move the pointer, so CWnd has to stay the leading base of CScrollBar.
    return reinterpret_cast<CScrollBar*>(WndOf(static_cast<UINT_PTR>(lParam)));
}

template <class T>
T* PointerOf(LPARAM lParam)
{
    // The structure belongs to the sender of the message. Handlers read it and answer in it
    // directly, and must copy what they need later.
    return reinterpret_cast<T*>(lParam);
}

} // namespace

// Returns TRUE when a handler ran and has dealt with the message, FALSE when the message is still
// open. The result is written only for signatures that have one; for the others the caller's value
// in pResult stays, so it must be set beforehand. pResult must not be null.
BOOL CWnd::DispatchWndMsg(const AFX_MSGMAP_ENTRY* lpEntry, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT* pResult)
{
    const AfxMessageHandler& fn = lpEntry->pfn;
    LRESULT& r = *pResult;
    // The signature selects which member pointer of the entry is called. A map entry whose
    // signature does not fit its handler would call it with the wrong arguments.
    switch (lpEntry->nSig) {
    case AfxSig_v_v:
        (this->*fn.pfn_v_v)();
        break;
    case AfxSig_b_s:
        r = (this->*fn.pfn_b_s)(PointerOf<CREATESTRUCT>(lParam));
        break;
    case AfxSig_i_s:
        r = (this->*fn.pfn_i_s)(PointerOf<CREATESTRUCT>(lParam));
        break;
    case AfxSig_b_D:
        r = (this->*fn.pfn_b_D)(DcOf(wParam));
        break;
    // Sizes are unsigned: each half of lParam runs from 0 to 65535.
    case AfxSig_v_u_ii:
        (this->*fn.pfn_v_u_ii)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    // Unlike the sizes above these are positions and keep their sign, so 0xFFFB arrives as -5.
    case AfxSig_v_ii:
        (this->*fn.pfn_v_ii)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case AfxSig_v_up:
        (this->*fn.pfn_v_up)(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_v_u_p:
        (this->*fn.pfn_v_u_p)(static_cast<UINT>(wParam), PointOf(lParam));
        break;
    case AfxSig_b_u_s_p:
        // The low word holds the key flags, the high word the wheel's turn. It needs the cast to
        // keep its direction: 0xFF88 becomes -120.
        r = (this->*fn.pfn_b_u_s_p)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                                    PointOf(lParam));
        break;
    // For key messages the low word of lParam is the repeat count and the high word the flags.
    case AfxSig_v_u_u_u:
        (this->*fn.pfn_v_u_u_u)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    // The scroll position comes in 16 bits here; a handler with a larger range has to ask the
    // scroll bar itself.
    case AfxSig_v_u_u_W:
        (this->*fn.pfn_v_u_u_W)(LOWORD(wParam), HIWORD(wParam), ScrollBarOf(lParam));
        break;
    case AfxSig_v_W:
        (this->*fn.pfn_v_W)(WndOf(wParam));
        break;
    // The same handler shape as AfxSig_v_W, but the window is in lParam.
    case AfxSig_v_W2:
        (this->*fn.pfn_v_W2)(WndOf(static_cast<UINT_PTR>(lParam)));
        break;
    case AfxSig_b_W_u_u:
        r = (this->*fn.pfn_b_W_u_u)(WndOf(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_i_W_u_u:
        r = (this->*fn.pfn_i_W_u_u)(WndOf(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_hb_D_W_u:
        // The distance from WM_CTLCOLORMSGBOX is the control kind: WM_CTLCOLORSTATIC, 0x138 less
        // 0x132, gives 6, CTLCOLOR_STATIC.
        r = reinterpret_cast<LRESULT>((this->*fn.pfn_hb_D_W_u)(
            DcOf(wParam), WndOf(static_cast<UINT_PTR>(lParam)), message - WM_CTLCOLORMSGBOX));
        break;
    case AfxSig_hb_D_u: {
        // Reflected: wParam the DC, lParam the kind. A NULL brush leaves it to the parent.
        HBRUSH hbr = (this->*fn.pfn_hb_D_u)(DcOf(wParam), static_cast<UINT>(lParam));
        // Left before the result is written, so the caller goes on as if there were no handler.
        if (!hbr)
            return FALSE;
        r = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    case AfxSig_v_b_u:
        (this->*fn.pfn_v_b_u)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_v_mmi:
        (this->*fn.pfn_v_mmi)(PointerOf<MINMAXINFO>(lParam));
        break;
    case AfxSig_v_wp:
        (this->*fn.pfn_v_wp)(PointerOf<WINDOWPOS>(lParam));
        break;
    case AfxSig_v_W_p:
        (this->*fn.pfn_v_W_p)(WndOf(wParam), PointOf(lParam));
        break;
    case AfxSig_v_i_dis:
        (this->*fn.pfn_v_i_dis)(static_cast<int>(wParam), PointerOf<DRAWITEMSTRUCT>(lParam));
        // The handler returns nothing, while Windows expects TRUE for an owner-draw message that
        // was processed; the two cases below do the same.
        r = TRUE;
        break;
    case AfxSig_v_i_mis:
        (this->*fn.pfn_v_i_mis)(static_cast<int>(wParam), PointerOf<MEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_v_i_dlis:
        (this->*fn.pfn_v_i_dlis)(static_cast<int>(wParam), PointerOf<DELETEITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    // For an activation the low word is the state and a high word other than zero means the window
    // is minimized.
    case AfxSig_v_u_W_b:
        (this->*fn.pfn_v_u_W_b)(LOWORD(wParam), WndOf(static_cast<UINT_PTR>(lParam)),
                                HIWORD(wParam));
        break;
    case AfxSig_l_p:
        r = (this->*fn.pfn_l_p)(PointOf(lParam));
        break;
    case AfxSig_v_u_l:
        (this->*fn.pfn_v_u_l)(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig_b_W_cds:
        r = (this->*fn.pfn_b_W_cds)(WndOf(wParam), PointerOf<COPYDATASTRUCT>(lParam));
        break;
    case AfxSig_u_v:
        r = (this->*fn.pfn_u_v)();
        break;
    case AfxSig_v_b:
        (this->*fn.pfn_v_b)(static_cast<BOOL>(wParam));
        break;
    case AfxSig_b_b:
        r = (this->*fn.pfn_b_b)(static_cast<BOOL>(wParam));
        break;
    case AfxSig_v_M_u_b:
        (this->*fn.pfn_v_M_u_b)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                                HIWORD(lParam));
        break;
    // The menu is passed as a bare handle here, not as a CMenu like in the case above.
    case AfxSig_v_u_u_M:
        (this->*fn.pfn_v_u_u_M)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_b_u_dw:
        r = (this->*fn.pfn_b_u_dw)(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
        break;
    case AfxSig_v_b_dw:
        (this->*fn.pfn_v_b_dw)(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
        break;
    case AfxSig_v_u_pr:
        (this->*fn.pfn_v_u_pr)(static_cast<UINT>(wParam), PointerOf<RECT>(lParam));
        // TRUE tells Windows that the rectangle, which the handler may have changed in place, is
        // to be used.
        r = TRUE;
        break;
    case AfxSig_v_u_u:
        (this->*fn.pfn_v_u_u)(LOWORD(wParam), HIWORD(wParam));
        break;
    // Both parameters go through untouched, for handlers that interpret them on their own.
    case AfxSig_l_w_l:
        r = (this->*fn.pfn_l_w_l)(wParam, lParam);
        break;
    case AfxSig_h_v:
        r = reinterpret_cast<LRESULT>((this->*fn.pfn_h_v)());
        break;
    case AfxSig_v_i_ss:
        (this->*fn.pfn_v_i_ss)(static_cast<int>(wParam), PointerOf<STYLESTRUCT>(lParam));
        break;
    // With wParam FALSE, lParam points to a single RECT. It coincides with rgrc[0], so a handler
    // may use only that member then.
    case AfxSig_v_b_ncc:
        (this->*fn.pfn_v_b_ncc)(static_cast<BOOL>(wParam), PointerOf<NCCALCSIZE_PARAMS>(lParam));
        break;
    default:
        // Command, notification and thread entries are not window-message handlers.
        return FALSE;
    }
    return TRUE;
}
