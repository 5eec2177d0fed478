// CView printing: choosing the printer and the standard print loop.
#include "FrameInternal.h"

#include "mfc/CDC.h"
#include "mfc/CDocument.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

#include <algorithm>

namespace {

// The page range to print, kept inside the document's pages.
void ClampPageRange(const CPrintInfo& info, UINT& nStart, UINT& nEnd)
{
    // With pages 1 to 5, a request for 0 to 9 becomes 1 to 5. Both ends are clamped separately and
    // not swapped, so a start above the end survives and PrintPages counts down. The minimum must
    // not exceed the maximum.
    nStart = std::clamp(info.GetFromPage(), info.GetMinPage(), info.GetMaxPage());
    nEnd = std::clamp(info.GetToPage(), info.GetMinPage(), info.GetMaxPage());
}

void ReportPrintFailure()
{
    const CString strText = platform::mfc::LoadResourceString(AFX_IDP_FAILED_TO_START_PRINT);
    platform::mfc::ReportError(strText.IsEmpty() ? CString(L"Failed to start print job.")
                                                 : strText);
}

} // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Returns TRUE only with a printer DC in the dialog record. Preview and direct printing take the
// whole page range without asking for it; otherwise the dialog opens with that range and the user
// may change it.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (!pd.hDC) {
            // The selected printer without asking; the dialog only when none is known.
            if (!AfxGetPrinterDeviceDefaults(&pd) && AfxDoPrintDialog(pInfo->m_pPD) != IDOK)
                return FALSE;
            // A printer may have been chosen without a DC being made for it, so one is created
            // here.
            if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) {
                ReportPrintFailure();
                return FALSE;
            }
        }
        pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    } else {
        pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        if (AfxDoPrintDialog(pInfo->m_pPD) != IDOK)
            return FALSE;
        if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC())
            return FALSE;
    }
    if (!pd.hDC)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    pInfo->m_nNumPreviewPages = pApp ? static_cast<UINT>(pApp->m_nNumPreviewPages) : 0;
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    // The command that started this call is read from the current message, because it alone tells
    // direct printing from printing with the dialog.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    // OnBeginPrinting has not run yet, so leaving here needs no OnEndPrinting.
    if (!OnPreparePrinting(&printInfo) || !printInfo.m_pPD->m_pd.hDC)
        return;

    CString strTitle;
    if (m_pDocument)
        strTitle = m_pDocument->GetTitle();
    if (strTitle.IsEmpty())
        GetTopLevelParent()->GetWindowText(strTitle);
    DOCINFO docInfo{};
    docInfo.cbSize = sizeof(docInfo);
    docInfo.lpszDocName = strTitle;

    CDC dcPrint;
    // The DC is only borrowed from printInfo. Each way out below must detach it, or it would be
    // deleted twice.
    dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;
    OnBeginPrinting(&dcPrint, &printInfo);
    printInfo.m_nJobNumber = dcPrint.StartDoc(&docInfo);
    // StartDoc gives a positive job number on success. OnBeginPrinting has already run, so
    // OnEndPrinting is still called on failure.
    if (printInfo.m_nJobNumber <= 0) {
        OnEndPrinting(&dcPrint, &printInfo);
        dcPrint.Detach();
        ReportPrintFailure();
        return;
    }
    // A stop requested by OnPrepareDC counts as success and ends the document normally; only a
    // failed page start or end aborts the job.
    if (PrintPages(&dcPrint, &printInfo))
        dcPrint.EndDoc();
    else
        dcPrint.AbortDoc();
    OnEndPrinting(&dcPrint, &printInfo);
    // The print info deletes the DC.
    dcPrint.Detach();
}

BOOL CView::PrintPages(CDC* pDC, CPrintInfo* pInfo)
{
    UINT nStartPage = 0;
    UINT nEndPage = 0;
    ClampPageRange(*pInfo, nStartPage, nEndPage);
    // A range of 5 to 3 steps by -1 and stops at 2, printing 5, 4, 3; a range of 3 to 5 stops at
    // 6.
    const int nStep = nEndPage >= nStartPage ? 1 : -1;
    // An unknown page count runs until OnPrepareDC stops it.
    const UINT nStopPage = nEndPage == 0xFFFF ? 0xFFFF : nEndPage + nStep;
    for (pInfo->m_nCurPage = nStartPage; pInfo->m_nCurPage != nStopPage;
         pInfo->m_nCurPage += nStep) {
        // Asked before StartPage, so that a refused page does not come out as a blank sheet.
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting)
            break;
        // The printable area is set in device units and then converted with the mapping that
        // OnPrepareDC has just set up, so this has to follow that call.
        pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        pDC->DPtoLP(&pInfo->m_rectDraw);
        if (pDC->StartPage() < 0)
            return FALSE;
        // Starting a page resets the DC's state: prepare it again.
        OnPrepareDC(pDC, pInfo);
        OnPrint(pDC, pInfo);
        if (pDC->EndPage() < 0)
            return FALSE;
    }
    return TRUE;
}
