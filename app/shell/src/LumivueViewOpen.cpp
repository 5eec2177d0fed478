// The view's pictures and measurement files: each opened file gets a canvas of its own, listed
// first in the picture list; choosing a list item makes its canvas current. Also the save and
// open commands of the measurement file, the hand-over of a measurement file from the command
// line or a second instance, and the two commands of the file association.
//
// A file is a measurement file by its extension alone (".qmmk", any letter case, after the
// file name). Failures to read a file are reported with the class library's file message and
// leave no canvas and no list item behind.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CFileAssociation.h"
#include "CMainFrame.h"
#include "CommandLineHandOver.h"
#include "FileChoice.h"
#include "LumivueApp.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"
#include "dialogs/CMeasuringRuler.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CException.h"
#include "mfc/CWaitCursor.h"

#include "win32/commdlg.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kIdsResolution = 45002; // 分辨率：
constexpr int kRulerBoth = 3;
// "qmmk File(*.qmmk)|*.qmmk|" as the file dialogs take it.
constexpr WCHAR kMeasurementFilter[] = L"qmmk File(*.qmmk)\0*.qmmk\0";

CString FileNameOf(const CString& strPath)
{
    return strPath.Mid(strPath.ReverseFind(L'/') + 1);
}

// The class library's message of a file or archive exception, in a message box, naming the
// file the exception came from (an archive's reader may not know it).
void ReportFailure(CException& error, const CString& strPath = CString())
{
    if (auto* pArchive = dynamic_cast<CArchiveException*>(&error);
        pArchive && pArchive->m_strFileName.IsEmpty())
        pArchive->m_strFileName = strPath;
    if (auto* pFile = dynamic_cast<CFileException*>(&error);
        pFile && pFile->m_strFileName.IsEmpty())
        pFile->m_strFileName = strPath;
    WCHAR szMessage[512] = {};
    error.GetErrorMessage(szMessage, 512);
    AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
}

void ReportFileError(int nCause, const CString& strPath)
{
    CFileException error(nCause, -1, strPath);
    ReportFailure(error);
}

// The path a measurement file is saved under: the chosen one, with the measurement file's
// extension appended when the name does not already end in it, so that the file opens again
// as a measurement file and never takes the place of a picture of the same name.
CString MeasurementSavePath(const CString& strPath)
{
    if (shell::NamesMeasurementFile(strPath))
        return strPath;
    return strPath + shell::kMeasurementExtension;
}

// The measurement-file dialog without parent, default extension or flags; false on Cancel.
bool ChooseMeasurementFile(bool bOpen, CString* pPath)
{
    const std::vector<CString> paths = appcontrols::ChooseFiles(bOpen, kMeasurementFilter, 0);
    if (paths.empty())
        return false;
    *pPath = paths.front();
    return !pPath->IsEmpty();
}

} // namespace

// --- New canvases ---

void CLumivueView::NumberCanvas(CImageCanvas* pCanvas)
{
    pCanvas->documentNumber = m_nNextCanvasId++;
    pCanvas->history.SetDocument(pCanvas->documentNumber);
}

CImageCanvas* CLumivueView::OpenFileInNewCanvas(CString strPath)
{
    CWaitCursor wait;
    if (shell::NamesMeasurementFile(strPath))
        return OpenMeasurementCanvas(strPath);
    return ListPictureCanvas(NewPictureCanvas(strPath));
}

CImageCanvas* CLumivueView::OpenSnapshotWithObjects(CString strPath, CObList* pObjects,
                                                    std::vector<CounterKind*>* pKinds)
{
    CWaitCursor wait;
    CImageCanvas* pCanvas = NewPictureCanvas(strPath);
    if (pCanvas)
        pCanvas->CopyObjects(pObjects, pKinds);
    return ListPictureCanvas(pCanvas);
}

CImageCanvas* CLumivueView::NewPictureCanvas(const CString& strPath)
{
    // A picture that is missing or empty (a snapshot whose write failed) opens nothing, and
    // neither does a file that holds no picture the picture kit reads.
    if (CImageCanvas::GetFileLength(strPath) <= 0.0f) {
        ReportFileError(CFileException::fileNotFound, strPath);
        return nullptr;
    }
    if (!CxImage().Load(strPath, CXIMAGE_FORMAT_UNKNOWN)) {
        CArchiveException error(CArchiveException::badIndex, strPath);
        ReportFailure(error);
        return nullptr;
    }
    auto* pCanvas = new CImageCanvas(strPath, m_hWnd);
    pCanvas->imageType = GetPictureFileType(strPath);
    NumberCanvas(pCanvas);
    return pCanvas;
}

CImageCanvas* CLumivueView::ListPictureCanvas(CImageCanvas* pCanvas)
{
    if (!pCanvas)
        return nullptr;
    m_canvases.push_back(pCanvas);
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetCompositeBar()->GetPictureList().AddFile(pCanvas->picturePath, 0, CString());
    return pCanvas;
}

CImageCanvas* CLumivueView::OpenMeasurementCanvas(const CString& strPath)
{
    CWaitCursor wait;
    auto pCanvas = std::make_unique<CImageCanvas>(m_hWnd);
    NumberCanvas(pCanvas.get());
    try {
        pCanvas->LoadMeasurementFile(strPath);
    } catch (CException* e) {
        // The canvas is dropped with the history folder it made; its number is not reused.
        ReportFailure(*e, strPath);
        e->Delete();
        return nullptr;
    }
    CImageCanvas* pOpened = pCanvas.release();
    m_canvases.push_back(pOpened);
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetCompositeBar()->GetPictureList().AddFile(pOpened->picturePath, 0,
                                                            FileNameOf(strPath));
    return pOpened;
}

void CLumivueView::OpenAndShowMeasurement(const CString& strPath)
{
    if (!OpenMeasurementCanvas(strPath))
        return;
    if (CMainFrame* pFrame = MainFrame()) {
        CPictureListCtrl& pictures = pFrame->GetCompositeBar()->GetPictureList();
        pictures.OpenItem(-1);
        pictures.OpenItem(0);
    }
}

// --- Showing a canvas ---

void CLumivueView::ShowPictureStatus()
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !pFrame->m_wndStatusBar.m_hWnd)
        return;
    CString strSize;
    const std::pair<int, int> size = m_pCanvas->GetImageSize();
    if (size.first != 0 || size.second != 0) {
        strSize.Format(L"%d*%d", size.first, size.second);
        strSize = appcore::LoadAppString(kIdsResolution) + strSize;
    }
    pFrame->m_wndStatusBar.SetPaneText(1, L"");
    pFrame->m_wndStatusBar.SetPaneText(2, L"");
    pFrame->m_wndStatusBar.SetPaneText(3, strSize);
}

void CLumivueView::ActivatePicture(CString strPath)
{
    CWaitCursor wait;
    const float fZoom = m_pCanvas->zoom;
    const auto found = std::find_if(m_canvases.begin(), m_canvases.end(),
                                    [&](CImageCanvas* p) { return p->picturePath == strPath; });
    if (found != m_canvases.end()) {
        m_pCanvas->Close();
        if (!m_pCanvas->window)
            delete m_pCanvas;
        m_pCanvas = *found;
    }
    CMainFrame* pFrame = MainFrame();
    if (pFrame)
        m_pCanvas->resultBar = pFrame->GetResultBar();
    m_pCanvas->Reset();
    m_pCanvas->zoom = fZoom;
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    m_pCanvas->showGrid = m_bGridPlate;
    m_pCanvas->Redraw(TRUE);
    ShowPictureStatus();
    if (pFrame && pFrame->GetCalibrationCombo()->m_hWnd)
        pFrame->GetCalibrationCombo()->SelectByValue(m_pCanvas->scale, m_pCanvas->unit);
    if (m_bGridPlate) {
        m_pCanvas->LoadGridPlate();
        m_pCanvas->SetGridWindow(m_wndGridOverlay.m_hWnd);
        m_pCanvas->DrawGridPlate(0);
    }
}

LRESULT CLumivueView::OnOpenPicture(WPARAM, LPARAM)
{
    theApp.m_bDrawAD = 0;
    CWaitCursor wait;
    CMainFrame* pFrame = MainFrame();
    const CString strPath =
        pFrame ? pFrame->GetCompositeBar()->GetPictureList().GetCurrentPath() : CString();
    if (!strPath.IsEmpty())
        ActivatePicture(strPath);
    if (m_pCamera && m_pCamera->IsRecording())
        OnRecordStop();
    if (m_pCamera && m_pCamera->IsPreviewing())
        OnVideoClose();
    if (m_bFitNextPicture) {
        m_pCanvas->FitToWindow();
        m_bFitNextPicture = 0;
    }
    if (m_pCanvas->zoom != 1.0f)
        m_pCanvas->FitToWindow();
    if (!strPath.IsEmpty()) {
        const CPoint ptScroll = GetScrollPosition();
        RefreshRulers(kRulerBoth, ptScroll.x, ptScroll.y, 0, 0);
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->Invalidate();
    }
    m_pCanvas->showGrid = m_bGridPlate;
    m_pCanvas->SetDxfOverlay(m_pDxf);
    m_pCanvas->SetCrosshairPainter(m_pCrosshair);
    m_pCanvas->SetMeasuringRuler(m_pRuler);
    ReloadRuler();
    ShowPictureStatus();
    return 0;
}

// --- Closing the canvases of a file ---

void CLumivueView::UseEmptyCanvas()
{
    if (m_pCanvas && !m_pCanvas->window)
        delete m_pCanvas;
    m_pCanvas = new CImageCanvas(static_cast<HWND>(nullptr));
}

void CLumivueView::CloseCanvasesOfFile(CString strPath, BOOL bDeleteFiles)
{
    for (auto it = m_canvases.begin(); it != m_canvases.end();) {
        CImageCanvas* pCanvas = *it;
        if (pCanvas->picturePath != strPath) {
            ++it;
            continue;
        }
        if (bDeleteFiles)
            pCanvas->DeletePictureFiles();
        it = m_canvases.erase(it);
        const bool bCurrent = pCanvas == m_pCanvas;
        delete pCanvas;
        if (bCurrent) {
            m_pCanvas = nullptr;
            UseEmptyCanvas();
        }
    }
    if (!m_canvases.empty())
        return;
    UseEmptyCanvas();
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    if (CMainFrame* pFrame = MainFrame(); pFrame && pFrame->m_wndStatusBar.m_hWnd)
        for (int nPane = 1; nPane <= 3; ++nPane)
            pFrame->m_wndStatusBar.SetPaneText(nPane, L"");
    const CPoint ptScroll = GetScrollPosition();
    RefreshRulers(kRulerBoth, ptScroll.x, ptScroll.y, 0, 0);
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate();
}

CString CLumivueView::GetCanvasPath(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_canvases.size()))
        return CString();
    return m_canvases[static_cast<size_t>(nIndex)]->picturePath;
}

// --- Measurement-file commands ---

void CLumivueView::OnSaveMeasurement()
{
    CString strPath;
    if (IsCameraActive() || !ChooseMeasurementFile(false, &strPath))
        return;
    try {
        m_pCanvas->SaveMeasurementFile(MeasurementSavePath(strPath));
    } catch (CException* e) {
        ReportFailure(*e);
        e->Delete();
    }
}

void CLumivueView::OnOpenMeasurement()
{
    CString strPath;
    if (!IsCameraActive() && ChooseMeasurementFile(true, &strPath))
        OpenAndShowMeasurement(strPath);
}

BOOL CLumivueView::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    CString strText;
    if (!shell::ReadCommandLineRecord(pCopyDataStruct, &strText) || strText.IsEmpty())
        return FALSE;
    const CString strPath = shell::ReduceCommandLine(strText);
    if (shell::NamesMeasurementFile(strPath))
        OpenAndShowMeasurement(strPath);
    return CScrollView::OnCopyData(pWnd, pCopyDataStruct);
}

void CLumivueView::OnAssociate()
{
    const CString strExtension(shell::kMeasurementExtension);
    const CString strFolder = theApp.GetAppFolder();
    CFileAssociation association(strExtension, strFolder);
    if (!association.GetRegistered())
        association.Register(strExtension, strFolder);
}

void CLumivueView::OnDissociate()
{
    CFileAssociation association;
    association.Unregister(shell::kMeasurementExtension);
}
