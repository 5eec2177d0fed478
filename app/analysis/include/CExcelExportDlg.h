// CExcelExportDlg: the Excel export settings (resource dialog 264, "Excel导出设置"): whether the
// export includes the picture, whether it writes into one fixed workbook, and which one (the
// default "ExcelDefault" of the export folder or a chosen file).
//
// The dialog edits the application's export options in place: OnOK stores the controls into
// them, Cancel leaves them as they were. Nothing goes to Config.ini here; the application
// writes the options at exit.
// Lives on the caller's stack for one DoModal. Thread context: bound to the user-interface
// thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

// The four Excel keys of [Option] the application holds between start-up and exit.
struct ExcelExportOptions {
    BOOL bExportExcelPic = FALSE;        // "ExportExcelPic"
    BOOL bExportExcelOne = FALSE;        // "ExportExcelOne"
    BOOL bExportExcelOneDefault = FALSE; // "ExportExcelOneDefault"
    CString strExportExcelOneFile;       // "ExportExcelOneFile"
};

class CExcelExportDlg : public CDialog {
public:
    enum { IDD = 264 };
    static constexpr int IDC_INSERT_PICTURE = 1000;
    static constexpr int IDC_ONE_WORKBOOK = 1200;
    static constexpr int IDC_DEFAULT_FILE = 1201;
    static constexpr int IDC_CHOSEN_FILE = 1202;
    static constexpr int IDC_BROWSE = 1204;
    static constexpr int IDC_FILE_LABEL = 1205;
    static constexpr int IDC_PATH = 1206;

    // File choice 0, both boxes clear, no path.
    CExcelExportDlg(ExcelExportOptions* pOptions, CWnd* pParent = NULL);
    ~CExcelExportDlg() override;

    int m_nFileChoice;    // 0 the default workbook, 1 the chosen file
    int m_bOneWorkbook;   // ExportExcelOne
    int m_bInsertPicture; // ExportExcelPic
    CString m_strPath;    // ExportExcelOneFile ("NULL", a missing key, shows as empty)

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnOneWorkbook();
    afx_msg void OnDefaultFile();
    afx_msg void OnChosenFile();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void EnableChoice(BOOL bEnable);
    void EnableBrowse(BOOL bEnable);

    ExcelExportOptions* m_pOptions;
};
