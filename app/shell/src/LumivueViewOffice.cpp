// The view's Office commands: the measurement table (and picture) of the current picture, or of
// the live overlay over a snapshot, into Excel and Word; the Word template export and the Excel
// export settings dialog.
#include "CLumivueView.h"
#include "LumivueApp.h"

#include "CCameraDevice.h"
#include "CExcelExportDlg.h"
#include "CMainFrame.h"
#include "CWordTemplateExportDlg.h"
#include "canvas/COverlayCanvas.h"
#include "win32/file.h"

namespace {

// The application's export options and folder as the canvas's exports read them.
canvas::ExportOptions CurrentExportOptions()
{
    canvas::ExportOptions options;
    options.m_bExportExcelPic = theApp.m_bExportExcelPic;
    options.m_bExportExcelOne = theApp.m_bExportExcelOne;
    options.m_bExportExcelOneDefault = theApp.m_bExportExcelOneDefault;
    // A key that was never written reads as "NULL": no workbook was chosen.
    options.m_strExportExcelOneFile =
        theApp.m_strExportExcelOneFile == L"NULL" ? CString() : theApp.m_strExportExcelOneFile;
    int nAutoSize = 0;
    theApp.m_settings.ReadInt(&nAutoSize, L"Option", L"ExportWordPicAutoSize", 0);
    options.m_bExportWordPicAutoSize = nAutoSize;
    options.exportFolder = theApp.GetExportFolder();
    return options;
}

// True while live video runs with live measurement on: the exports then take the overlay's
// objects over the live picture.
bool LiveMeasuring(CCameraDevice* pCamera, BOOL bLiveMeasure)
{
    return pCamera && pCamera->IsPreviewing() && bLiveMeasure;
}

} // namespace

// The picture canvas exports only when the camera is idle and the canvas shows a picture.
CImageCanvas* CLumivueView::IdleExportCanvas()
{
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window)
        return nullptr;
    m_pCanvas->CancelTool();
    m_pCanvas->exportOptions = CurrentExportOptions();
    return m_pCanvas;
}

// The pending flag tells the main frame that the next snapshot belongs to this export. Without
// a main frame to receive it the snapshot would become a plain picture, so none is taken.
void CLumivueView::ExportThroughSnapshot(bool bWord)
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame)
        return;
    (bWord ? pFrame->m_bWordExportPending : pFrame->m_bExcelExportPending) = 1;
    OnSnapshot();
}

void CLumivueView::OnExportExcel()
{
    if (CImageCanvas* pCanvas = IdleExportCanvas()) {
        pCanvas->ExportToExcel();
        return;
    }
    if (!LiveMeasuring(m_pCamera, m_bLiveMeasure))
        return;
    if (theApp.m_bExportExcelPic) {
        ExportThroughSnapshot(false);
        return;
    }
    m_pOverlay->CancelTool();
    m_pOverlay->exportOptions = CurrentExportOptions();
    m_pOverlay->ExportToExcel();
}

void CLumivueView::OnExportWord()
{
    if (CImageCanvas* pCanvas = IdleExportCanvas()) {
        pCanvas->exporter.m_nTemplateNumber = 1;
        pCanvas->exporter.m_bUseTemplate = 0;
        pCanvas->ExportToWord();
        return;
    }
    if (LiveMeasuring(m_pCamera, m_bLiveMeasure))
        ExportThroughSnapshot(true);
}

// The snapshot exists only for the export: it is deleted whether the export ran or live
// measurement stopped before the file was reported.
LRESULT CLumivueView::OnExportSnapshot(WPARAM wParam, LPARAM lParam)
{
    const auto* pszPath = reinterpret_cast<const WCHAR*>(wParam);
    if (!pszPath)
        return 0;
    const CString strPath(pszPath);
    if (LiveMeasuring(m_pCamera, m_bLiveMeasure)) {
        m_pOverlay->CancelTool();
        m_pOverlay->exportOptions = CurrentExportOptions();
        m_pOverlay->SetExportPicture(strPath);
        if (lParam == 1)
            m_pOverlay->ExportToExcel();
        else
            m_pOverlay->ExportToWord();
        // An export that stopped early must not hand this path to a later one.
        m_pOverlay->SetExportPicture(CString());
    }
    ::DeleteFileW(strPath);
    return 0;
}

// [Option] "ExportWordTemplateDlg" nonzero opens the pictures-to-Word-template dialog; 0 exports
// the active picture's table into Word template 1. Nothing happens during live video.
void CLumivueView::OnExportWordTemplate()
{
    if (m_pCamera && m_pCamera->IsPreviewing())
        return;
    int nTemplateDialog = 0;
    theApp.m_settings.ReadInt(&nTemplateDialog, L"Option", L"ExportWordTemplateDlg", 0);
    if (nTemplateDialog != 0) {
        CWordTemplateExportDlg dlg;
        dlg.DoModal();
        return;
    }
    if (CImageCanvas* pCanvas = IdleExportCanvas()) {
        pCanvas->exporter.m_nTemplateNumber = 1;
        pCanvas->exporter.m_bUseTemplate = 1;
        pCanvas->ExportToWord();
    }
}

void CLumivueView::OnExcelExportSettings()
{
    ExcelExportOptions options{theApp.m_bExportExcelPic, theApp.m_bExportExcelOne,
                               theApp.m_bExportExcelOneDefault, theApp.m_strExportExcelOneFile};
    CExcelExportDlg dlg(&options);
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_bExportExcelPic = options.bExportExcelPic;
    theApp.m_bExportExcelOne = options.bExportExcelOne;
    theApp.m_bExportExcelOneDefault = options.bExportExcelOneDefault;
    theApp.m_strExportExcelOneFile = options.strExportExcelOneFile;
}
