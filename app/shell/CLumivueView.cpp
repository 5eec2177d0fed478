// The view: its background with the program's name, and the measurement files handed over.
#include "CLumivueView.h"

#include "CommandLineHandOver.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

// Lets the framework create the view from its run-time class, which needs the default constructor.
IMPLEMENT_DYNCREATE(CLumivueView, CView)

BEGIN_MESSAGE_MAP(CLumivueView, CView)
ON_WM_COPYDATA()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = RGB(96, 96, 104);
constexpr COLORREF kText = RGB(240, 240, 240);
constexpr int kMargin = 16;
constexpr int kLineHeight = 20;

} // namespace

CLumivueView::CLumivueView() = default;

CLumivueView::~CLumivueView() = default;

void CLumivueView::OnDraw(CDC* pDC)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    // The fill comes first, as it would cover text drawn earlier.
    pDC->FillSolidRect(&rectClient, kBackground);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kText);
    int y = kMargin;
    pDC->TextOut(kMargin, y, CString(L"Scopyra Viewer"));
    for (const CString& strPath : m_measurementFiles) {
        // Advancing before drawing keeps the first path below the title, at 16 + 20 = 36.
        y += kLineHeight;
        pDC->TextOut(kMargin, y, strPath);
    }
}

BOOL CLumivueView::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    CString strText;
    // An unreadable or empty record ends here, without reaching the base class.
    if (!shell::ReadCommandLineRecord(pCopyDataStruct, &strText) || strText.IsEmpty())
        return FALSE;
    const CString strPath = shell::ReduceCommandLine(strText);
    if (shell::NamesMeasurementFile(strPath)) {
        m_measurementFiles.push_back(strPath);
        // Requests a repaint, so the new path appears with the next OnDraw.
        Invalidate();
    }
    // Reached by any readable, non-empty record, whether or not its path was kept.
    return CView::OnCopyData(pWnd, pCopyDataStruct);
}
