// The view's Office commands: the active picture's measurement table (and picture) into Excel
// and Word, the Word template export and the Excel export settings dialog.
#include "CLumivueView.h"
#include "LumivueApp.h"

#include "CCameraDevice.h"
#include "CExcelExportDlg.h"
#include "CWordTemplateExportDlg.h"
#include "canvas/CImageCanvas.h"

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

} // namespace

void CLumivueView::OnExportExcel()
{
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        pCanvas->exportOptions = CurrentExportOptions();
        pCanvas->ExportToExcel();
    }
}

void CLumivueView::OnExportWord()
{
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        pCanvas->exportOptions = CurrentExportOptions();
        pCanvas->ExportToWord();
    }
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
    if (CImageCanvas* pCanvas = GetActiveCanvas()) {
        pCanvas->exporter.m_nTemplateNumber = 1;
        pCanvas->exporter.m_bUseTemplate = 1;
        pCanvas->exportOptions = CurrentExportOptions();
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
