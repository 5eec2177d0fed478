// The common body of the picture adjustment dialogs: the previews, the value texts, OK and
// Cancel.
#include "CAdjustPreviewDlg.h"

#include "cximage/CxImage.h"
#include "mfc/CControls.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWaitCursor.h"
#include "mfc/CWindowDCs.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"

// Runs a slider dialog that tries an adjustment on a small copy of the canvas picture and applies
// it to the picture itself on OK. The row table drives the range, data exchange and value text of
// the sliders. OnInitDialog builds a pristine and a working preview; while the preview box is
// ticked, a scroll copies the first over the second, calls Apply on the copy and draws it. OK
// calls the same Apply on the full picture, and both closing handlers free the previews.
BEGIN_MESSAGE_MAP(CAdjustPreviewDlg, CDialog)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CAdjustPreviewDlg::CAdjustPreviewDlg(UINT nIDTemplate, int nPreviewCheckId, const SliderRow* pRows,
                                     int nRows, CxImage* pPicture)
    : CDialog(nIDTemplate, NULL), m_nPreviewCheckId(nPreviewCheckId), m_pRows(pRows),
      m_nRows(nRows), m_pPicture(pPicture)
{
    for (CString& text : m_strTexts)
        text = L"0";
}

CAdjustPreviewDlg::~CAdjustPreviewDlg() = default;

void CAdjustPreviewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The row table is held by pointer, so it must outlive the dialog, and m_nRows must not exceed
    // the length of the value and text arrays.
    for (int i = 0; i < m_nRows; ++i) {
        DDX_Slider(pDX, m_pRows[i].nSliderId, m_nValues[i]);
        DDX_Text(pDX, m_pRows[i].nTextId, m_strTexts[i]);
    }
    DDX_Check(pDX, m_nPreviewCheckId, m_bPreview);
}

BOOL CAdjustPreviewDlg::OnInitDialog()
{
    for (int i = 0; i < m_nRows; ++i) {
        HWND hSlider = ::GetDlgItem(GetSafeHwnd(), m_pRows[i].nSliderId);
        ::SendMessageW(hSlider, TBM_SETRANGEMIN, FALSE, m_pRows[i].nMin);
        ::SendMessageW(hSlider, TBM_SETRANGEMAX, FALSE, m_pRows[i].nMax);
    }
    // Set before the base call below, whose data exchange puts the tick into the check box.
    m_bPreview = TRUE;
    BuildPreviews();
    CDialog::OnInitDialog(); // the members into the controls
    return TRUE;
}

// The canvas picture stretched into a bitmap of the frame's client size, read back as a 24-bit
// picture.
void CAdjustPreviewDlg::BuildPreviews()
{
    m_pPristine = std::make_unique<CxImage>();
    m_pWorking = std::make_unique<CxImage>();
    HWND hFrame = ::GetDlgItem(GetSafeHwnd(), IDC_PREVIEW_FRAME);
    RECT client{};
    // On this return both previews exist but hold no picture, which is why DrawPreview and
    // OnHScroll test IsValid.
    if (!m_pPicture || !m_pPicture->IsValid() || !hFrame || !::GetClientRect(hFrame, &client) ||
        client.right <= 0 || client.bottom <= 0)
        return;
    HDC hFrameDC = ::GetDC(hFrame);
    HDC hMemory = ::CreateCompatibleDC(hFrameDC);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hFrameDC, client.right, client.bottom);
    if (hMemory && hBitmap) {
        HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
        m_pPicture->Stretch(hMemory, 0, 0, client.right, client.bottom);
        ::SelectObject(hMemory, hOld);
        // The bitmap has to be deselected by now: GDI cannot reliably read the bits of a bitmap
        // still selected into a device context.
        m_pPristine->CreateFromHBITMAP(hBitmap);
        m_pWorking->Copy(*m_pPristine);
    }
    if (hBitmap)
        ::DeleteObject(hBitmap);
    if (hMemory)
        ::DeleteDC(hMemory);
    ::ReleaseDC(hFrame, hFrameDC);
}

void CAdjustPreviewDlg::DrawPreview()
{
    HWND hFrame = ::GetDlgItem(GetSafeHwnd(), IDC_PREVIEW_FRAME);
    if (!hFrame || !m_pWorking || !m_pWorking->IsValid())
        return;
    RECT client{};
    ::GetClientRect(hFrame, &client);
    HDC hFrameDC = ::GetDC(hFrame);
    m_pWorking->Draw(hFrameDC, client);
    ::ReleaseDC(hFrame, hFrameDC);
}

void CAdjustPreviewDlg::ReleasePreviews()
{
    m_pPristine.reset();
    m_pWorking.reset();
}

void CAdjustPreviewDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    UpdateData(TRUE);
    HWND hScrolled = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
    for (int i = 0; i < m_nRows; ++i) {
        HWND hSlider = ::GetDlgItem(GetSafeHwnd(), m_pRows[i].nSliderId);
        if (hScrolled && hSlider == hScrolled)
            m_strTexts[i].Format(L"%d",
                                 static_cast<int>(::SendMessageW(hSlider, TBM_GETPOS, 0, 0)));
    }
    UpdateData(FALSE);
    if (m_bPreview && m_pPristine && m_pWorking) {
        // Starting from the pristine copy keeps adjustments from adding up: a slider moved to 10
        // and then to 20 shows the effect of 20 alone.
        m_pWorking->Copy(*m_pPristine);
        if (m_pWorking->IsValid())
            Apply(m_pWorking.get());
        DrawPreview();
    }
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CAdjustPreviewDlg::OnPaint()
{
    // Constructing the paint context validates the window; without it WM_PAINT would keep
    // arriving. The drawing itself goes through the frame's own context.
    CPaintDC dc(this);
    DrawPreview();
}

void CAdjustPreviewDlg::OnOK()
{
    UpdateData(TRUE);
    bool bApplied = false;
    {
        CWaitCursor wait;
        bApplied = m_pPicture && Apply(m_pPicture);
    }
    ReleasePreviews();
    // A missing picture or an Apply that returns false closes as IDCANCEL, so the caller sees IDOK
    // only after a successful Apply.
    EndDialog(bApplied ? IDOK : IDCANCEL);
}

void CAdjustPreviewDlg::OnCancel()
{
    ReleasePreviews();
    EndDialog(IDCANCEL);
}
