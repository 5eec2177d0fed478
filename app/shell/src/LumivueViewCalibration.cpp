// The view's calibration work: choosing a calibration for the current canvas and keeping the
// calibration combo box in step with it, printing at a calibrated scale, the measuring ruler
// with its settings, and what the ruler asks of the active view.
#include "CLumivueView.h"

#include "CCalibrationCombo.h"
#include "CCameraDevice.h"
#include "CFullScreenDlg.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"
#include "dialogs/CMeasuringRuler.h"
#include "dialogs/CScalePrintDlg.h"
#include "dialogs/CSelectCalibrationDlg.h"

#include <cmath>

// --- What the measuring ruler asks of the view ---

SIZE CLumivueView::CRulerFrame::GetActiveFrameSize(int nFlag)
{
    CCameraDevice* pCamera = m_pView->m_pCamera;
    if (pCamera && pCamera->IsPreviewing()) {
        const CSize size = nFlag == 1 ? pCamera->GetVideoSize() : pCamera->GetResolution();
        return SIZE{size.cx, size.cy};
    }
    CImageCanvas* pCanvas = m_pView->m_pCanvas;
    if (!pCanvas)
        return SIZE{0, 0};
    const std::pair<int, int> size = pCanvas->GetImageSize();
    if (nFlag != 1)
        return SIZE{size.first, size.second};
    const double zoom = pCanvas->zoom;
    return SIZE{static_cast<LONG>(std::trunc(size.first * zoom)),
                static_cast<LONG>(std::trunc(size.second * zoom))};
}

int CLumivueView::CRulerFrame::GetCalibrationPosition()
{
    CMainFrame* pFrame = m_pView->MainFrame();
    return pFrame ? pFrame->GetCalibrationCombo()->GetCurrentPosition() : 0;
}

void CLumivueView::CRulerFrame::InvalidateActiveView()
{
    if (m_pView->m_hWnd)
        m_pView->Invalidate(FALSE);
}

// The ruler lives as long as the view; the canvases borrow it.
void CLumivueView::CreateMeasuringRuler()
{
    measure::SetActiveFrame(&m_rulerFrame);
    if (!m_pRuler)
        m_pRuler = new CMeasuringRuler;
    m_pRuler->SetPaintWindow(m_wndRulerOverlay.m_hWnd);
    if (m_pFullScreenDlg)
        m_pFullScreenDlg->m_pRuler = m_pRuler;
    if (m_pCanvas)
        m_pCanvas->SetMeasuringRuler(m_pRuler);
    for (CImageCanvas* pCanvas : m_canvases)
        pCanvas->SetMeasuringRuler(m_pRuler);
}

void CLumivueView::DestroyMeasuringRuler()
{
    if (measure::GetActiveFrame() == &m_rulerFrame)
        measure::SetActiveFrame(nullptr);
    for (CImageCanvas* pCanvas : m_canvases)
        pCanvas->SetMeasuringRuler(nullptr);
    if (m_pCanvas)
        m_pCanvas->SetMeasuringRuler(nullptr);
    if (m_pFullScreenDlg)
        m_pFullScreenDlg->m_pRuler = nullptr;
    delete m_pRuler;
    m_pRuler = nullptr;
}

void CLumivueView::ReloadRuler()
{
    if (!m_pRuler)
        return;
    m_pRuler->LoadSettings(TRUE);
    Invalidate(FALSE);
}

// --- Applying a calibration ---

void CLumivueView::RefreshGridAndRuler(CImageCanvas* pCanvas)
{
    if (m_bGridPlate) {
        pCanvas->LoadGridPlate();
        Invalidate(FALSE);
    }
    ReloadRuler();
}

void CLumivueView::ApplyCalibration(CImageCanvas* pCanvas, float fValue, const CString& strUnit)
{
    pCanvas->SetCalibration(fValue, strUnit);
    pCanvas->calibrationValue = fValue;
    pCanvas->SetCalibrationUnit(strUnit);
}

CImageCanvas* CLumivueView::CalibrationCanvas()
{
    CImageCanvas* pCanvas = GetActiveCanvas();
    return pCanvas && pCanvas->window ? pCanvas : nullptr;
}

// 32817: the chosen entry applies to the canvas and becomes the combo box's selection, found
// by value and unit and then by name.
void CLumivueView::OnChooseCalibration()
{
    CImageCanvas* pCanvas = CalibrationCanvas();
    if (!pCanvas)
        return;
    pCanvas->CancelTool();
    pCanvas->SetTool(0);
    CSelectCalibrationDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    ApplyCalibration(pCanvas, dlg.m_fValue, dlg.m_strUnit);
    if (CMainFrame* pFrame = MainFrame()) {
        CCalibrationCombo* pCombo = pFrame->GetCalibrationCombo();
        if (pCombo->m_hWnd) {
            pCombo->Refill();
            pCombo->SelectByValue(dlg.m_fValue, dlg.m_strUnit);
            pCombo->SelectByName(dlg.m_strName);
        }
    }
    RefreshGridAndRuler(pCanvas);
}

LRESULT CLumivueView::OnCalibrationChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    CImageCanvas* pCanvas = CalibrationCanvas();
    if (!pCanvas)
        return 0;
    if (CMainFrame* pFrame = MainFrame()) {
        CCalibrationCombo* pCombo = pFrame->GetCalibrationCombo();
        if (pCombo->m_hWnd) {
            pCombo->Refill();
            pCombo->SelectByValue(pCanvas->scale, pCanvas->unit);
        }
    }
    RefreshGridAndRuler(pCanvas);
    return 0;
}

// The record lives only while the message is handled: it is copied first.
LRESULT CLumivueView::OnCalibrationChosen(WPARAM /*wParam*/, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    const CalibrationEntry record = *reinterpret_cast<const CalibrationEntry*>(lParam);
    CImageCanvas* pCanvas = CalibrationCanvas();
    if (!pCanvas)
        return 0;
    ApplyCalibration(pCanvas, record.fValue, record.strUnit);
    RefreshGridAndRuler(pCanvas);
    return 0;
}

// --- Printing at a calibrated scale and the ruler's settings ---

void CLumivueView::OnScalePrint()
{
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window)
        return;
    m_pCanvas->CancelTool();
    CScalePrintDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    m_pCanvas->SetCalibratedPrintScale(dlg.m_nMagnification, dlg.m_fValue, dlg.m_strUnit);
    if (dlg.m_bPreview) {
        m_bPrinting = 1;
        CScrollView::OnFilePrintPreview();
    }
    Invalidate();
}

void CLumivueView::OnRulerSettings()
{
    const bool bPreviewing = m_pCamera && m_pCamera->IsPreviewing();
    if (!m_pRuler || !((m_pCanvas && m_pCanvas->window) || bPreviewing))
        return;
    m_pRuler->ShowSettings();
    Invalidate(FALSE);
}
