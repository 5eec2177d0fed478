// The view's undo and redo drop-down lists: WM_HISTORYCHANGED refills them from the target
// canvas's history, and choosing a row moves that canvas to the row's step.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"

namespace {

constexpr UINT kIdsResolution = 45002; // 分辨率：

} // namespace

CLumivueView::CHistoryTarget::CHistoryTarget(CLumivueView* pView) : m_pView(pView) {}

CImageCanvas* CLumivueView::CHistoryTarget::Canvas() const
{
    CImageCanvas* pCanvas = m_pView->GetActiveCanvas();
    return pCanvas && pCanvas->window ? pCanvas : nullptr;
}

BOOL CLumivueView::CHistoryTarget::CanGoToStep()
{
    return Canvas() != nullptr;
}

std::vector<HistoryStep*> CLumivueView::CHistoryTarget::GetHistorySteps()
{
    CImageCanvas* pCanvas = Canvas();
    return pCanvas ? pCanvas->GetHistorySteps() : std::vector<HistoryStep*>();
}

std::vector<HistoryStep*> CLumivueView::CHistoryTarget::GetRedoSteps()
{
    CImageCanvas* pCanvas = Canvas();
    return pCanvas ? pCanvas->GetRedoSteps() : std::vector<HistoryStep*>();
}

void CLumivueView::CHistoryTarget::GoToStep(int nStep)
{
    if (CImageCanvas* pCanvas = Canvas())
        pCanvas->GoToStep(nStep);
}

void CLumivueView::ConnectHistoryLists()
{
    if (CMainFrame* pFrame = MainFrame()) {
        pFrame->GetUndoList()->SetTarget(&m_historyTarget);
        pFrame->GetRedoList()->SetTarget(&m_historyTarget);
    }
}

// The undo list shows the target canvas's steps newest first, the redo list its redo steps
// oldest first; pane 3 the current picture's size.
LRESULT CLumivueView::OnHistoryChanged(WPARAM, LPARAM)
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    CMainFrame* pFrame = MainFrame();
    if (!pCanvas || !pFrame)
        return 0;
    if (pFrame->GetUndoList()->m_hWnd)
        pFrame->GetUndoList()->FillRows(pCanvas->GetHistorySteps());
    if (pFrame->GetRedoList()->m_hWnd)
        pFrame->GetRedoList()->FillRows(pCanvas->GetRedoSteps());
    CString strSize;
    const std::pair<int, int> size = m_pCanvas->GetImageSize();
    if (size.first != 0) {
        strSize.Format(L"%d*%d", size.first, size.second);
        strSize = appcore::LoadAppString(kIdsResolution) + strSize;
    }
    if (pFrame->m_wndStatusBar.m_hWnd)
        pFrame->m_wndStatusBar.SetPaneText(3, strSize);
    return 0;
}
