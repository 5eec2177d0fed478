// The view's counting commands (37016 to 37033) on the current picture canvas, and their update
// rule. Every command returns at once while live video or recording runs; during live video the
// grid plate command is enabled with live measurement on but draws nothing over the video.
#include "CLumivueView.h"

#include "CCameraDevice.h"
#include "ViewCommandState.h"
#include "ViewDialogs.h"

#include "canvas/CImageCanvas.h"
#include "mfc/CCmdUI.h"
#include "tallykit/CIMGCount.h"

namespace {

// The pen size of the eraser and pen commands: small, medium, large.
constexpr int kPenSizes[] = {0, 3, 5};

} // namespace

void CLumivueView::OnCountCommand(UINT nID)
{
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window)
        return;
    CImageCanvas* pCanvas = m_pCanvas;
    if (nID >= 37024 && nID <= 37026) {
        pCanvas->SetCountMode(CEM_ERASE, kPenSizes[nID - 37024], TRUE);
        return;
    }
    if (nID >= 37028 && nID <= 37030) {
        pCanvas->SetCountMode(CEM_PEN, kPenSizes[nID - 37028], FALSE);
        return;
    }
    switch (nID) {
    case 37016:
        pCanvas->AutoCount();
        break;
    case 37017:
        pCanvas->ManualCount();
        break;
    case 37018:
        pCanvas->SetCountMode(CEM_GROW);
        break;
    case 37019:
        MeasureCount();
        break;
    case 37021: {
        COLORREF crColor = 0;
        if (shell::GetViewDialogs().AskColor(pCanvas->GetMarkColor(), &crColor))
            pCanvas->SetCountColor(crColor);
        break;
    }
    case 37022:
        pCanvas->ShowCountOutline(!pCanvas->GetCountOutline());
        break;
    case 37023:
        pCanvas->FillCountHoles();
        break;
    case 37027:
        pCanvas->SetCountMode(CEM_DELETE);
        break;
    case 37031:
        pCanvas->SetCountMode(CEM_SPLIT);
        break;
    case 37032:
        pCanvas->SetCountRegion();
        break;
    case 37033:
        ToggleGridPlate();
        break;
    default:
        break;
    }
}

void CLumivueView::MeasureCount()
{
    CIMGCount* pCounter = m_pCanvas->GetCounter();
    if (!pCounter)
        return;
    pCounter->creatAimImg();
    if (pCounter->getResultStation() != CIMGCount::kStationBusy)
        return;
    shell::GetViewDialogs().RunCountBusy(pCounter);
    m_pCanvas->ShowCountResults();
}

void CLumivueView::ToggleGridPlate()
{
    m_bGridPlate = m_bGridPlate ? 0 : 1;
    if (m_bGridPlate) {
        m_pCanvas->LoadGridPlate();
        m_pCanvas->showGrid = TRUE;
    } else {
        m_pCanvas->showGrid = FALSE;
        if (m_wndGridOverlay.GetSafeHwnd())
            m_wndGridOverlay.ShowWindow(SW_HIDE);
    }
    m_pCanvas->Redraw(FALSE);
}

void CLumivueView::OnUpdateCountCommand(CCmdUI* pCmdUI)
{
    shell::CountFacts facts;
    facts.live = m_pCamera && m_pCamera->IsPreviewing();
    facts.rec = m_pCamera && m_pCamera->IsRecording();
    facts.liveMeasure = m_bLiveMeasure != 0;
    facts.canvasWindow = m_pCanvas && m_pCanvas->window;
    facts.objects =
        m_pCanvas && m_pCanvas->GetCounter() ? m_pCanvas->GetCounter()->getObjCounts() : 0;
    facts.outline = m_pCanvas && m_pCanvas->GetCountOutline();
    facts.gridPlate = m_bGridPlate != 0;
    shell::ApplyCommandState(pCmdUI, shell::CountCommandState(pCmdUI->m_nID, facts));
}
