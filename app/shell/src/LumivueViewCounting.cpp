// The view's counting commands (37016 to 37034) on the current picture canvas. Every command
// returns at once while live video or recording runs, except the grid plate and its settings, which
// during live video with live measurement on act on the overlay canvas and the grid window over the
// video.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCalibrationCombo.h"
#include "CCameraDevice.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "CountDialogs.h"
#include "ViewCommandState.h"
#include "ViewDialogs.h"

#include "canvas/CImageCanvas.h"
#include "canvas/COverlayCanvas.h"
#include "mfc/CCmdUI.h"
#include "tallykit/CIMGCount.h"

namespace {

// The pen size of the eraser and pen commands: small, medium, large.
constexpr int kPenSizes[] = {0, 3, 5};
// The message of a picture the counting engine does not take.
constexpr UINT kIdsTooLargeToCount = 47198;

} // namespace

void CLumivueView::OnCountCommand(UINT nID)
{
    if (nID == shell::kGridPlateCommand || nID == shell::kGridSettingsCommand) {
        if (shell::PictureCommandState(nID, ReadPictureFacts()).enabled != true)
            return;
        if (nID == shell::kGridPlateCommand)
            ToggleGridPlate();
        else
            RunGridSettings();
        return;
    }
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window)
        return;
    CImageCanvas* pCanvas = m_pCanvas;
    if (!pCanvas->GetCounter()) {
        CMessageDlg message(appcore::LoadAppString(kIdsTooLargeToCount), L"Scopyra", FALSE);
        message.DoModal();
        return;
    }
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
    // The engine measures on its worker, which may be done already when asked right after the
    // start; the popup then only runs out its count.
    const int nStation = pCounter->getResultStation();
    if (nStation != CIMGCount::kStationBusy && nStation != CIMGCount::kStationDone)
        return;
    shell::GetViewDialogs().RunCountBusy(pCounter);
    m_pCanvas->ShowCountResults();
}

void CLumivueView::ToggleGridPlate()
{
    m_bGridPlate = m_bGridPlate ? 0 : 1;
    ShowGridOverlay(m_bGridPlate);
    if (!IsCameraActive() && m_pCanvas && m_pCanvas->window)
        m_pCanvas->Redraw(FALSE);
}

void CLumivueView::RunGridSettings()
{
    CMainFrame* pFrame = MainFrame();
    const int nCalibration = pFrame ? pFrame->GetCalibrationCombo()->GetCurrentPosition() : 0;
    if (countdialogs::RunCountGrid(nCalibration) != IDOK || !m_bGridPlate)
        return;
    if (m_pCamera && m_pCamera->IsPreviewing() && m_bLiveMeasure && m_pOverlay) {
        m_pOverlay->LoadGridPlate();
        m_pOverlay->DrawGridPlate(FALSE);
    } else if (!IsCameraActive() && m_pCanvas && m_pCanvas->window) {
        m_pCanvas->LoadGridPlate();
        m_pCanvas->Redraw(FALSE);
    }
    Invalidate();
}

shell::PictureFacts CLumivueView::ReadPictureFacts() const
{
    shell::PictureFacts facts;
    facts.live = m_pCamera && m_pCamera->IsPreviewing();
    facts.rec = m_pCamera && m_pCamera->IsRecording();
    facts.liveMeasure = m_bLiveMeasure != 0;
    facts.canvasWindow = m_pCanvas && m_pCanvas->window;
    facts.objects =
        m_pCanvas && m_pCanvas->GetCounter() ? m_pCanvas->GetCounter()->getObjCounts() : 0;
    facts.outline = m_pCanvas && m_pCanvas->GetCountOutline();
    facts.gridPlate = m_bGridPlate != 0;
    return facts;
}
