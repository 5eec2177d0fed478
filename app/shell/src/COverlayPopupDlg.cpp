// The layered overlay window: key-colour background, transparent key colour.
#include "COverlayPopupDlg.h"

// Makes the dialog a layered window when it initialises and paints its background with a brush in
// the same key colour, so the bare dialog area becomes transparent.
BEGIN_MESSAGE_MAP(COverlayPopupDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr BYTE kAlpha = 128; // ignored with LWA_COLORKEY alone

} // namespace

COverlayPopupDlg::COverlayPopupDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

COverlayPopupDlg::~COverlayPopupDlg() = default;

BOOL COverlayPopupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layered style has to be in place before the key colour is set, since that call fails on
    // a window without it.
    const LONG_PTR nExStyle = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, nExStyle | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, kKeyColor, kAlpha, LWA_COLORKEY);
    m_brushKey.CreateSolidBrush(kKeyColor);
    return TRUE;
}

HBRUSH COverlayPopupDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The brush stays owned by the member; the caller only borrows the handle.
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_brushKey.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
