// CFileInfoDlg: the file information of a picture (template 161 "文件信息" of the language
// library): the text given to the constructor in static 1088, and OK.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CFileInfoDlg : public CDialog {
public:
    enum { IDD = 161 };
    static constexpr int IDC_TEXT = 1088;

    explicit CFileInfoDlg(CString strText, CWnd* pParent = NULL);
    ~CFileInfoDlg() override;

    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
